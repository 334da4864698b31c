#include "OrderTest.h"
#include "exchange/Error.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"
#include "orders/OrderSteps.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Many order runs against the local store and a real ERP database, with
// faults at random (seeded) points. In this process: the store failing the
// fetch or a status change, the ERP failing a header or an item, the
// connection lost between steps, a crash. In child processes (order-runner)
// through the test server: the import killed with SIGKILL, two integrators
// importing the same orders at once, the store changing a status and dropping
// the connection before it answers, an ERP client holding the counter row.
// Once the faults stop and one clean run completes, every store order must be
// on hold and in the ERP exactly once, with its items (but those whose failure
// the log reported), and every buyer registered once, as person and customer.
namespace {

using localstore::Fault;
using localstore::Json;

const char *const ordersPath = "/wp-json/wc/v3/orders";
const char *const orderPath = "/wp-json/wc/v3/orders/\\d+";

constexpr int faultedRunsWanted = 220;
constexpr int runsAtMost = 500;
constexpr unsigned seed = 20240607;

struct Crash { };

enum class FaultKind {
    FetchError,
    FetchTooMany,
    FetchHtml,
    FetchDropped,
    StatusError,
    StatusTooMany,
    StatusHtml,
    StatusDropped,
    HeaderFails,
    ItemFails,
    ConnectionLost,
    Crash,
};
constexpr int faultKinds = int(FaultKind::Crash) + 1;

Fault storeFault(FaultKind kind)
{
    switch (kind) {
    case FaultKind::FetchError:
    case FaultKind::StatusError:
        return Fault::respond(500, R"({"code":"internal_server_error","message":"Erro interno."})");
    case FaultKind::FetchTooMany:
    case FaultKind::StatusTooMany:
        return Fault::respond(429, R"({"code":"too_many_requests","message":"Aguarde."})");
    case FaultKind::FetchHtml:
    case FaultKind::StatusHtml:
        return Fault::captchaPage();
    default:
        return Fault::dropConnection();
    }
}

// The numbers of a line or an item, for comparing store and ERP.
QString lineKey(const QString &sku, double quantidade, double total)
{
    return QStringLiteral("%1 x%2 = %3").arg(sku).arg(quantidade, 0, 'f', 4).arg(total, 0, 'f', 2);
}

double erpNumber(const QString &text)
{
    return QString(text).replace(u',', u'.').toDouble();
}

double storeNumber(const Json &value)
{
    return value.is_number() ? value.get<double>() : std::stod(value.get<std::string>());
}

class ReliabilityBase : public OrderTest {
protected:
    explicit ReliabilityBase(TestDb::Engine engine)
        : OrderTest(engine)
    {
    }

    void SetUp() override
    {
        seedCatalog();
        for (int product = 4; product <= 8; ++product)
            erp(QStringLiteral("insert into tb_produto (prd_id, prd_empresa, prd_descricao, "
                               "prd_un_venda) values (%1, 7, 'Produto %1', 'UN');")
                    .arg(product));
    }

    void addRandomOrder(bool withoutEmail = false)
    {
        std::uniform_int_distribution<int> lines(0, 4), sku(1, 8), whole(1, 3), percent(0, 99),
            buyer(0, 12), shipping(0, 2);
        Json items = Json::array();
        for (int n = lines(random); n > 0; --n) {
            const Json quantity = percent(random) < 10 ? Json(1.5) : Json(whole(random));
            items.push_back({ { "sku", std::to_string(sku(random)) }, { "quantity", quantity },
                { "price", 2.5 * sku(random) + 0.99 }, { "name", "Produto" } });
        }
        const int who = withoutEmail ? 0 : buyer(random);
        const std::string email = who == 0 ? "" : "cliente" + std::to_string(who) + "@example.test";
        const char *shippingTotals[] = { "0.00", "10.00", "7.50" };
        m_orders.push_back(addOrder(
            { { "line_items", items }, { "shipping_total", shippingTotals[shipping(random)] },
                { "billing",
                    { { "first_name", "Cliente" }, { "last_name", std::to_string(who) },
                        { "address_1", "Rua " + std::to_string(who) }, { "email", email } } } }));
    }

    // What the ERP must hold for a store order.
    void checkOrder(int id)
    {
        SCOPED_TRACE(id);
        const Json order = store.order(id);
        EXPECT_EQ(order.at("status"), "on-hold");
        const QVector<ErpRow> headers = rows(QStringLiteral(
            "select * from tb_pedido_venda where pev_empresa = 7 and pev_cod_ped_cliente = '%1'")
                                                 .arg(id));
        ASSERT_EQ(headers.size(), 1);
        const ErpRow &header = headers.first();
        EXPECT_EQ(header.value(QStringLiteral("PEV_QTDE_ITENS")).toInt(),
            int(order.at("line_items").size()));

        const QSet<QString> failed = m_failedLines.value(id);
        QStringList expected;
        for (const Json &line : order.at("line_items")) {
            if (!failed.contains(QString::number(line.at("id").get<int>())))
                expected << lineKey(QString::fromStdString(line.at("sku").get<std::string>()),
                    storeNumber(line.at("quantity")), storeNumber(line.at("total")));
        }
        const QVector<ErpRow> items = rows(QStringLiteral("select * from tb_pedido_venda_item "
                                                          "where pevi_pedido_venda = %1 "
                                                          "order by pevi_sequencia")
                                               .arg(header.value(QStringLiteral("PEV_ID"))));
        QStringList written;
        double shares = 0;
        for (int i = 0; i < items.size(); ++i) {
            const ErpRow &item = items.at(i);
            EXPECT_EQ(item.value(QStringLiteral("PEVI_SEQUENCIA")).toInt(), i + 1);
            written << lineKey(item.value(QStringLiteral("PEVI_PRODUTO")),
                erpNumber(item.value(QStringLiteral("PEVI_QUANTIDADE"))),
                erpNumber(item.value(QStringLiteral("PEVI_SUB_TOTAL"))));
            shares += erpNumber(item.value(QStringLiteral("PEVI_VALOR_TX_SERVICO")));
        }
        expected.sort();
        written.sort();
        EXPECT_EQ(written, expected);
        const double fee = erpNumber(header.value(QStringLiteral("PEV_TOTAL_TX_SERV")));
        if (fee > 0 && !items.isEmpty()) {
            EXPECT_NEAR(shares, fee, 0.001);
        }
    }

    // Every order once, each buyer with an e-mail once, each buyer without one
    // once per order, and every person a customer of the company.
    void checkAll()
    {
        for (const int id : m_orders)
            checkOrder(id);
        EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), int(m_orders.size()));
        EXPECT_EQ(value(QStringLiteral(
                      "select count(*) from (select pes_email from tb_pessoa where pes_email <> "
                      "'' group by pes_email having count(*) > 1)")),
            QStringLiteral("0"));
        int withoutEmail = 0;
        for (const int id : m_orders)
            withoutEmail += store.order(id).at("billing").at("email") == "";
        EXPECT_EQ(value(QStringLiteral(
                      "select count(*) from tb_pessoa where coalesce(pes_email, '') = ''")),
            QString::number(withoutEmail));
        EXPECT_EQ(value(QStringLiteral("select count(*) from tb_pessoa p where not exists "
                                       "(select 1 from tb_cliente c where c.cli_pessoa = p.pes_id "
                                       "and c.cli_empresa = 7)")),
            QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from tb_pedido_venda p where not exists "
                                       "(select 1 from tb_pessoa where pes_id = p.pev_cliente)")),
            QStringLiteral("0"));
    }

    std::mt19937 random { seed };
    std::vector<int> m_orders;
    QSet<QString> m_attemptFailures;
    QMap<int, QSet<QString>> m_failedLines;
};

class ReliabilityTest : public ReliabilityBase {
protected:
    ReliabilityTest()
        : ReliabilityBase(TestDb::Engine::Embedded)
    {
    }

    // One run with one fault planned at a random point; whether it fired.
    bool faultyRun()
    {
        const auto kind = FaultKind(std::uniform_int_distribution<int>(0, faultKinds - 1)(random));
        const int nth = std::uniform_int_distribution<int>(0, 3)(random);
        const auto step
            = OrderStep(std::uniform_int_distribution<int>(0, int(OrderStep::Committed))(random));
        const std::size_t journalBefore = store.journal().size();
        bool fired = false;
        std::map<OrderStep, int> seen;

        if (kind <= FaultKind::FetchDropped)
            store.faults().add("GET", ordersPath, storeFault(kind), 1);
        setOrderStepHook([&](OrderStep at) {
            bookkeeping(at);
            const int occurrence = seen[at]++;
            if (fired || occurrence != nth)
                return;
            if (kind >= FaultKind::StatusError && kind <= FaultKind::StatusDropped
                && at == OrderStep::Committed) {
                fired = true;
                store.faults().add("POST", orderPath, storeFault(kind), 1);
            } else if (kind == FaultKind::HeaderFails && at == OrderStep::HeaderInsert) {
                fired = true;
                throw Error(QStringLiteral("falha simulada no cabeçalho"));
            } else if (kind == FaultKind::ItemFails && at == OrderStep::ItemInsert) {
                fired = true;
                m_attemptFailures.insert(dm->cdsOrderItens.text(QStringLiteral("id")));
                throw Error(QStringLiteral("falha simulada no item"));
            } else if (kind == FaultKind::ConnectionLost && at == step) {
                fired = true;
                dm->conection.close();
            } else if (kind == FaultKind::Crash && at == step) {
                fired = true;
                throw Crash {};
            }
        });
        try {
            runOrders();
        } catch (const Crash &) {
        }
        setOrderStepHook({});
        store.faults().clear();
        const std::vector<localstore::JournalEntry> entries = store.journal().entries();
        for (std::size_t i = journalBefore; i < entries.size(); ++i)
            fired = fired || entries[i].status == 0 || entries[i].status >= 300;
        return fired;
    }

    // Which line items of an order failed on purpose in a committed import.
    void bookkeeping(OrderStep at)
    {
        if (at == OrderStep::OrderStart)
            m_attemptFailures.clear();
        if (at == OrderStep::Committed)
            m_failedLines[dm->cdsOrder.text(QStringLiteral("id")).toInt()] = m_attemptFailures;
    }
};

TEST_F(ReliabilityTest, EveryOrderEndsUpInTheErpExactlyOnceAndOnHold)
{
    // More than a page to begin with, so restarts are broken into as well.
    for (int i = 0; i < 110; ++i)
        addRandomOrder();
    // A planned fault may find nothing to break (no order to import, fewer
    // orders than the point chosen); runs go on until enough did.
    int runs = 0;
    int faulted = 0;
    for (; faulted < faultedRunsWanted && runs < runsAtMost; ++runs) {
        for (int n = std::uniform_int_distribution<int>(0, 3)(random); n > 0; --n)
            addRandomOrder();
        faulted += faultyRun();
    }
    ASSERT_EQ(faulted, faultedRunsWanted);
    EXPECT_EQ(runOrders(), QString());

    checkAll();
    int failedItems = 0;
    for (const QSet<QString> &lines : std::as_const(m_failedLines))
        failedItems += int(lines.size());
    // Every item left out was reported (and some that a later attempt wrote).
    EXPECT_GE(logStarting(QStringLiteral("Inserindo item:falha simulada")).size(), failedItems);
    std::printf(
        "Runs with a fault: %d of %d; orders checked: %zu; items that failed on purpose: %d\n",
        faulted, runs, m_orders.size(), failedItems);
}

// The import in processes of its own, as integrators on two workstations or
// a window and a headless run are.
class ProcessFaultTest : public ReliabilityBase {
protected:
    ProcessFaultTest()
        : ReliabilityBase(
            testServerPort().isEmpty() ? TestDb::Engine::Embedded : TestDb::Engine::Server)
    {
    }

    void SetUp() override
    {
        if (testServerPort().isEmpty())
            GTEST_SKIP() << "INTEGRADOR_FB_SERVER_PORT is not set: child processes need the "
                            "Firebird test server";
        ReliabilityBase::SetUp();
    }

    // An order run in a child process, started; `extra` goes before the settings.
    std::unique_ptr<QProcess> startRunner(const QStringList &extra = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(m_runnerDir.path());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(ORDER_RUNNER),
            QStringList { QStringLiteral("--lock-timeout"), QStringLiteral("2") } + extra
                + settingsFields());
        EXPECT_TRUE(process->waitForStarted()) << process->errorString().toStdString();
        return process;
    }

    enum class End { Completed, Failed, Killed };

    static End waitFor(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            EXPECT_TRUE(process.waitForFinished(120000));
        }
        m_lastOutput = QString::fromUtf8(process.readAll());
        if (process.exitStatus() == QProcess::CrashExit)
            return End::Killed;
        return process.exitCode() == 0 ? End::Completed : End::Failed;
    }

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // The counter row of the sales orders held by another ERP client for a while.
    void holdCounterDuring(QProcess &runner, int ms)
    {
        FbConnection till;
        till.params = db.params();
        till.open();
        till.startTransaction();
        FbQuery hold(till);
        hold.setSql(QStringLiteral("update tb_sequencial set seq_sequencial = seq_sequencial "
                                   "where seq_tabela = 'TB_PEDIDO_VENDA'"));
        hold.exec();
        runner.waitForFinished(ms);
        till.rollback();
    }

    QTemporaryDir m_runnerDir;
    static inline QString m_lastOutput;
};

TEST_F(ProcessFaultTest, ImportsKilledAtRandomPointsLeaveEveryOrderOnceWithItsCustomer)
{
    constexpr int rounds = 40;
    for (int i = 0; i < 30; ++i)
        addRandomOrder();
    int killed = 0, failed = 0, held = 0, droppedAnswers = 0;
    int killedAt[4] = {};
    for (int round = 0; round < rounds; ++round) {
        for (int n = uniform(0, 3); n > 0; --n)
            addRandomOrder();
        const int kind = uniform(0, 6);
        // Inside the customer step, after the customer, between items, after
        // the ERP commit before the status change.
        const OrderStep steps[] = { OrderStep::PersonInserted, OrderStep::CustomerDone,
            OrderStep::ItemDone, OrderStep::Committed };
        QStringList extra;
        if (kind < 4)
            extra = { QStringLiteral("--die-at"), QString::number(int(steps[kind])),
                QStringLiteral("--nth"), QString::number(kind == 0 ? 1 : uniform(1, 4)) };
        // A buyer without e-mail is registered anew: the newest order has one.
        if (kind == 0)
            addRandomOrder(true);
        if (kind == 5) {
            store.faults().add("POST", orderPath, Fault::applyThenDrop(), 1);
            ++droppedAnswers;
        }
        const std::unique_ptr<QProcess> runner = startRunner(extra);
        if (kind == 4) {
            runner->waitForFinished(uniform(50, 800));
            runner->kill();
        } else if (kind == 6) {
            holdCounterDuring(*runner, uniform(200, 2500));
            ++held;
        }
        const End end = waitFor(*runner);
        store.faults().clear();
        killed += end == End::Killed;
        if (end == End::Killed && kind < 4)
            ++killedAt[kind];
        failed += end == End::Failed;
    }
    EXPECT_EQ(runOrders(), QString());
    checkAll();
    EXPECT_GT(killedAt[0] + killedAt[1] + killedAt[2] + killedAt[3], 0);
    std::printf("Child runs: %d; killed with SIGKILL: %d (inside the customer step %d, after it "
                "%d, between items %d, between commit and status change %d, at a random time "
                "the rest); ended with an error: %d; counter row held: %d; status answers "
                "dropped: %d; orders checked: %zu\n",
        rounds, killed, killedAt[0], killedAt[1], killedAt[2], killedAt[3], failed, held,
        droppedAnswers, m_orders.size());
}

TEST_F(ProcessFaultTest, TwoIntegratorsImportingTheSameOrdersWriteEachOnce)
{
    constexpr int rounds = 20;
    constexpr int ordersPerRound = 50;
    int alreadyImported = 0, notImported = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < ordersPerRound; ++i)
            addRandomOrder();
        const std::unique_ptr<QProcess> first = startRunner();
        const std::unique_ptr<QProcess> second = startRunner();
        for (QProcess *runner : { first.get(), second.get() }) {
            EXPECT_EQ(waitFor(*runner), End::Completed) << m_lastOutput.toStdString();
            alreadyImported += int(m_lastOutput.count(QStringLiteral(" já importado;")));
            notImported += int(m_lastOutput.count(QStringLiteral(" não importado: ")));
        }
    }
    EXPECT_EQ(runOrders(), QString());
    checkAll();
    std::printf("Two-process rounds: %d of %d orders; orders found already imported: %d; "
                "orders left for later: %d; orders checked: %zu\n",
        rounds, ordersPerRound, alreadyImported, notImported, m_orders.size());
}

} // namespace
