// bench-orders: one order run importing N store orders of 1 to 5 items.
//   bench-orders [--orders N] [--preload M] [--customers C] [--latency-ms L]
// The ERP already holds M orders imported earlier (3 items each) and C
// customers when asked. With
// INTEGRADOR_FB_SERVER_PORT set (scripts/firebird-server) the ERP is reached
// through the Firebird server, so the database's own work runs in another
// process; otherwise through the embedded engine, in this one. The store runs
// on its own threads. Prints wall time, the run thread's CPU time (the
// client's own work: no store waits, no server-side statements or commits),
// the process's CPU time, and per order the time, the ERP statements and
// transactions (each committed or rolled back) and the store calls.

#include "BenchOptions.h"
#include "data/Reporter.h"
#include "data/Tdm.h"
#include "exchange/erp/FbApi.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"
#include "localstore/LocalStore.h"
#include "orders/OrderSteps.h"
#include "orders/Orders.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

struct Options {
    int orders = 1000;
    int preload = 0;
    int customers = 0;
    int latencyMs = 0;
};

Options readOptions(int argc, char **argv)
{
    Options o;
    const std::map<std::string, int *> names
        = { { "--orders", &o.orders }, { "--preload", &o.preload }, { "--customers", &o.customers },
              { "--latency-ms", &o.latencyMs } };
    readIntOptions(argc, argv, names);
    return o;
}

class CountingReporter : public Reporter {
public:
    void status(const QString &) override { }
    void progressStart(int, const QString &) override { }
    void progressInc(const QString &) override { }
    void progressFinish(const QString &) override { }
    void log(const QString &line) override
    {
        if (++logged <= 3)
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }
    void error(const QString &) override { }

    long logged = 0;
};

// The ERP database: through the test server when one runs, else embedded.
class BenchErp {
public:
    BenchErp()
        : m_path(m_dir.filePath(QStringLiteral("erp.fdb")))
        , m_port(testServerPort())
    {
        const QString host = m_port.isEmpty() ? QString() : QStringLiteral("127.0.0.1");
        FbConnection::createDatabase(
            m_path, QStringLiteral("WIN1252"), host, m_port, QStringLiteral("SYSDBA"), password());
        writeAsynchronously();
        FbConnection connection;
        connection.params = params();
        connection.open();
        QFile schema(QStringLiteral(INTEGRADOR_TEST_DATA "/erp_schema.sql"));
        schema.open(QIODevice::ReadOnly);
        connection.startTransaction();
        connection.executeScript(QString::fromUtf8(schema.readAll()));
        connection.commit();
    }

    bool throughServer() const { return !m_port.isEmpty(); }
    QString path() const { return m_path; }
    QString host() const { return throughServer() ? QStringLiteral("127.0.0.1") : QString(); }
    QString port() const { return m_port; }
    QString password() const
    {
        return throughServer() ? testServerPassword() : QStringLiteral("masterkey");
    }

    QStringList params() const
    {
        QStringList lines { QStringLiteral("DriverID=FB"), QStringLiteral("Server=") + host() };
        if (throughServer())
            lines << QStringLiteral("Port=") + m_port;
        return lines << QStringLiteral("User_name=SYSDBA")
                     << QStringLiteral("Password=") + password()
                     << QStringLiteral("Database=") + m_path;
    }

private:
    // Commits without waiting for the disk, as on a test machine.
    void writeAsynchronously() const
    {
        const QString host = this->host();
        const QByteArray target
            = (host.isEmpty() ? m_path : host + u'/' + m_port + u':' + m_path).toUtf8();
        fb::guarded([&] {
            fb::Status status;
            const fb::Xpb dpb = fb::newXpb(status, Firebird::IXpbBuilder::DPB);
            dpb->insertTag(&status, isc_dpb_utf8_filename);
            dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
            dpb->insertString(&status, isc_dpb_password, password().toUtf8().constData());
            dpb->insertInt(&status, isc_dpb_force_write, 0);
            fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
            Firebird::IAttachment *attachment = provider->attachDatabase(&status,
                target.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
            attachment->detach(&status);
        });
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_port;
};

void run(FbConnection &connection, const QString &sql)
{
    FbQuery query(connection);
    query.setSql(sql);
    query.exec();
}

// The numbers 0 .. count - 1 as a derived table "n".
QString numbers(int count)
{
    return QStringLiteral("(with recursive d (i) as (select 0 from rdb$database union all "
                          "select i + 1 from d where i < 999) "
                          "select a.i * 1000 + b.i as n from d a cross join d b "
                          "where a.i * 1000 + b.i < %1)")
        .arg(count);
}

// 20 products, the sales configuration, `preload` orders of earlier runs
// with three items each, and `customers` customers.
void fillErp(const BenchErp &erp, int preload, int customers)
{
    FbConnection connection;
    connection.params = erp.params();
    connection.open();
    connection.startTransaction();
    for (int product = 1; product <= 20; ++product)
        run(connection,
            QStringLiteral("insert into tb_produto (prd_id, prd_empresa, prd_descricao, "
                           "prd_un_venda, prd_peso_liquido, prd_peso_bruto) "
                           "values (%1, 1, 'Produto %1', 'UN', 0.5, 0.6)")
                .arg(product));
    run(connection,
        QStringLiteral("insert into tb_natureza_operacao values (5, 'Venda pela internet', 'S')"));
    run(connection, QStringLiteral("insert into tb_pedido_venda_config values (1, 5, 1)"));
    run(connection,
        QStringLiteral("insert into tb_pedido_venda (pev_id, pev_empresa, pev_cod_ped_cliente, "
                       "pev_delivery, pev_tipo_entrega, pev_valor_total) "
                       "select 1000000 + n, 1, 'antigo-' || n, 'S', 'E', 10 from %1")
            .arg(numbers(preload)));
    run(connection,
        QStringLiteral("insert into tb_pedido_venda_item (pevi_pedido_venda, pevi_sequencia, "
                       "pevi_empresa, pevi_produto, pevi_quantidade, pevi_sub_total) "
                       "select 1000000 + n, s.i, 1, s.i, 1, 10 from %1 cross join "
                       "(select 1 as i from rdb$database union all select 2 from rdb$database "
                       "union all select 3 from rdb$database) s")
            .arg(numbers(preload)));
    run(connection,
        QStringLiteral("insert into tb_pessoa (pes_id, pes_cliente, pes_email) "
                       "select 1000000 + n, 'S', 'antigo' || n || '@example.test' from %1")
            .arg(numbers(customers)));
    connection.commit();
}

// N open orders of 1 to 5 lines from 200 buyers; a third without shipping.
void fillStore(localstore::LocalStore &store, int orders)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> lines(1, 5), sku(1, 20), quantity(1, 3), buyer(1, 200),
        shipping(0, 2);
    const char *shippingTotals[] = { "0.00", "10.00", "15.90" };
    for (int i = 0; i < orders; ++i) {
        localstore::Json items = localstore::Json::array();
        for (int n = lines(random); n > 0; --n)
            items.push_back({ { "sku", std::to_string(sku(random)) },
                { "quantity", quantity(random) }, { "price", 4.99 }, { "name", "Produto" } });
        const std::string who = std::to_string(buyer(random));
        store.addOrder({ { "status", "processing" }, { "line_items", items },
            { "shipping_total", shippingTotals[shipping(random)] },
            { "billing",
                { { "first_name", "Cliente" }, { "last_name", who },
                    { "address_1", "Rua " + who + ", 100" }, { "postcode", "01001-000" },
                    { "email", "cliente" + who + "@example.test" } } } });
    }
}

void configure(const BenchErp &erp, const localstore::LocalStore &store)
{
    SettingsTable &settings = dm->cdsSettings;
    settings.loadFromFile(QStringLiteral(INTEGRADOR_TEST_DATA "/settings/no-rows.xml"));
    settings.edit();
    settings.setValue(QStringLiteral("sgdb"), QStringLiteral("FB"));
    settings.setValue(QStringLiteral("db_host"), erp.host());
    settings.setValue(QStringLiteral("db_port"), erp.port());
    settings.setValue(QStringLiteral("db_user"), QStringLiteral("SYSDBA"));
    settings.setValue(QStringLiteral("db_password"), erp.password());
    settings.setValue(QStringLiteral("db_database"), erp.path());
    settings.setValue(QStringLiteral("woo_api_base"), QString::fromStdString(store.baseUrl()));
    settings.setValue(
        QStringLiteral("woo_consumer_key"), QString::fromStdString(store.config().consumerKey));
    settings.setValue(QStringLiteral("woo_consumer_secret"),
        QString::fromStdString(store.config().consumerSecret));
    settings.setValue(QStringLiteral("empresa_id"), 1);
    settings.post();
}

// The ERP's statement and transaction numbers, read on the run's own
// connection between two orders: statements as the connection counts its
// runs (a kept prepared statement counts each time it runs), transactions as
// the database numbers them (and nothing else writes to it here).
struct ErpCounters {
    qint64 statements = 0;
    qint64 transactions = 0;

    // The statements are counted before the query that reads the transaction.
    static ErpCounters read()
    {
        const qint64 statements = dm->conection.statementsRun();
        FbQuery query(dm->conection);
        query.setSql(QStringLiteral("select current_transaction from rdb$database"));
        query.open();
        return { statements, query.value(0).toInt() };
    }
};

// Read at the start of the first and of the last order only, to keep the
// monitoring snapshots out of the times.
class CountingHook {
public:
    explicit CountingHook(int orders)
        : m_orders(orders)
    {
    }

    void operator()(OrderStep step)
    {
        if (step != OrderStep::OrderStart)
            return;
        ++m_started;
        if (m_started == 1)
            m_first = ErpCounters::read();
        else if (m_started == m_orders)
            m_last = ErpCounters::read();
    }

    // Per order, between the two readings, without the readings' own query.
    double statements() const
    {
        return double(m_last.statements - m_first.statements - 1) / (m_orders - 1);
    }
    double transactions() const
    {
        return double(m_last.transactions - m_first.transactions - 1) / (m_orders - 1);
    }

private:
    int m_orders;
    int m_started = 0;
    ErpCounters m_first;
    ErpCounters m_last;
};

double seconds(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double processCpu()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto s = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const Options o = readOptions(argc, argv);
        QCoreApplication app(argc, argv);
        QTemporaryDir work;
        QDir::setCurrent(work.path());

        BenchErp erp;
        fillErp(erp, o.preload, o.customers);
        localstore::StoreConfig config;
        config.latency = std::chrono::milliseconds(o.latencyMs);
        localstore::LocalStore store(config);
        fillStore(store, o.orders);
        store.start();

        Tdm holder;
        dm = &holder;
        CountingReporter reporter;
        dm->setReporter(&reporter);
        configure(erp, store);

        auto counting = std::make_shared<CountingHook>(o.orders);
        setOrderStepHook([counting](OrderStep step) { (*counting)(step); });
        const double threadBefore = seconds(CLOCK_THREAD_CPUTIME_ID);
        const double processBefore = processCpu();
        const auto start = std::chrono::steady_clock::now();
        Orders();
        const double wall
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double threadCpu = seconds(CLOCK_THREAD_CPUTIME_ID) - threadBefore;
        const double cpu = processCpu() - processBefore;
        setOrderStepHook({});
        dm->setReporter(nullptr);
        dm = nullptr;

        const double n = o.orders;
        std::printf("orders %d of 1-5 items, ERP %s with %d earlier orders and %d customers, "
                    "store latency %d ms\n",
            o.orders, erp.throughServer() ? "through the server" : "embedded", o.preload,
            o.customers, o.latencyMs);
        std::printf("wall %.2f s, run thread CPU %.2f s, process CPU %.2f s, log lines %ld\n", wall,
            threadCpu, cpu, reporter.logged);
        std::printf("per order: wall %.2f ms, client CPU %.3f ms, ERP statements %.1f, ERP "
                    "transactions %.1f, store calls %.2f\n",
            wall * 1000 / n, threadCpu * 1000 / n, counting->statements(), counting->transactions(),
            double(store.journal().size()) / n);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-orders: %s\n", e.what());
        return 1;
    }
}
