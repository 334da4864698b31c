#include "OrderTest.h"
#include "exchange/Error.h"
#include "orders/OrderSteps.h"

#include <QSet>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

// Many order runs against the local store and a real ERP database, with a
// fault at a random (seeded) point of each: the store failing the fetch or a
// status change, the ERP failing a header or an item, the connection lost
// between steps, a crash. Once the faults stop and one clean run completes,
// every store order must be on hold and in the ERP exactly once, with its
// items (but those whose failure the log reported).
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

class ReliabilityTest : public OrderTest {
protected:
    void SetUp() override
    {
        seedCatalog();
        for (int product = 4; product <= 8; ++product)
            erp(QStringLiteral("insert into tb_produto (prd_id, prd_empresa, prd_descricao, "
                               "prd_un_venda) values (%1, 7, 'Produto %1', 'UN');")
                    .arg(product));
    }

    void addRandomOrder()
    {
        std::uniform_int_distribution<int> lines(0, 4), sku(1, 8), whole(1, 3), percent(0, 99),
            buyer(0, 12), shipping(0, 2);
        Json items = Json::array();
        for (int n = lines(random); n > 0; --n) {
            const Json quantity = percent(random) < 10 ? Json(1.5) : Json(whole(random));
            items.push_back({ { "sku", std::to_string(sku(random)) }, { "quantity", quantity },
                { "price", 2.5 * sku(random) + 0.99 }, { "name", "Produto" } });
        }
        const int who = buyer(random);
        const std::string email = who == 0 ? "" : "cliente" + std::to_string(who) + "@example.test";
        const char *shippingTotals[] = { "0.00", "10.00", "7.50" };
        m_orders.push_back(addOrder(
            { { "line_items", items }, { "shipping_total", shippingTotals[shipping(random)] },
                { "billing",
                    { { "first_name", "Cliente" }, { "last_name", std::to_string(who) },
                        { "address_1", "Rua " + std::to_string(who) }, { "email", email } } } }));
    }

    // One run with one fault planned at a random point; whether it fired.
    bool faultyRun()
    {
        const auto kind = FaultKind(std::uniform_int_distribution<int>(0, faultKinds - 1)(random));
        const int nth = std::uniform_int_distribution<int>(0, 3)(random);
        const auto step = OrderStep(std::uniform_int_distribution<int>(0, 6)(random));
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

    std::mt19937 random { seed };
    std::vector<int> m_orders;
    QSet<QString> m_attemptFailures;
    QMap<int, QSet<QString>> m_failedLines;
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

    for (const int id : m_orders)
        checkOrder(id);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), int(m_orders.size()));
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from (select pes_email from tb_pessoa "
                             "where pes_email <> '' group by pes_email having count(*) > 1)")),
        QStringLiteral("0"));
    int failedItems = 0;
    for (const QSet<QString> &lines : std::as_const(m_failedLines))
        failedItems += int(lines.size());
    // Every item left out was reported (and some that a later attempt wrote).
    EXPECT_GE(logStarting(QStringLiteral("Inserindo item:falha simulada")).size(), failedItems);
    std::printf(
        "Runs with a fault: %d of %d; orders checked: %zu; items that failed on purpose: %d\n",
        faulted, runs, m_orders.size(), failedItems);
}

} // namespace
