/*
 * Sets up the order-test fixture and its helpers. The constructor fills a fresh data holder's
 * settings with the test database's and local store's connection values, moves into a temporary
 * working folder and makes that holder the global dm. The destructor undoes each of these steps.
 * Tests write to the ERP through the test database's own script runner and read it back through a
 * second connection that opens on first use, with every value turned into text. Store helpers
 * build orders with default billing and read the store's request journal.
 */
#include "OrderTest.h"

#include "config/Validate.h"
#include "exchange/Error.h"
#include "exchange/erp/DbValue.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"
#include "orders/OrderSteps.h"
#include "orders/Orders.h"

#include <QDir>

namespace {

// A null becomes the word "null", so a null column and an empty text compare as different values.
QString text(const DbValue &value)
{
    return value.isNull() ? QStringLiteral("null") : value.toText();
}

} // namespace

ErpRow erpRow(std::initializer_list<std::pair<const char *, const char *>> columns)
{
    ErpRow row;
    // QMap::insert replaces an earlier value, so when a name is given twice the last pair wins.
    for (const auto &[name, text] : columns)
        row.insert(QString::fromUtf8(name), QString::fromUtf8(text));
    return row;
}

OrderTest::OrderTest()
    : OrderTest(TestDb::Engine::Embedded)
{
}

// The previous folder and the previous dm are captured here, before the body changes them, so the
// destructor can put them back.
OrderTest::OrderTest(TestDb::Engine engine)
    : db(QStringLiteral("WIN1252"), engine)
    , m_previousDir(QDir::currentPath())
    , m_previousHolder(dm)
{
    // This comes before the settings are loaded, because closing the settings writes them into the
    // current folder.
    QDir::setCurrent(m_workDir.path());
    store.start();
    SettingsTable &settings = m_holder.cdsSettings;
    settings.loadFromFile(QStringLiteral(INTEGRADOR_TEST_DATA "/settings/no-rows.xml"));
    settings.edit();
    settings.setValue(QStringLiteral("sgdb"), QStringLiteral("FB"));
    settings.setValue(QStringLiteral("db_host"), db.host());
    settings.setValue(QStringLiteral("db_port"), db.port());
    settings.setValue(QStringLiteral("db_user"), QStringLiteral("SYSDBA"));
    settings.setValue(QStringLiteral("db_password"), db.password());
    settings.setValue(QStringLiteral("db_database"), db.path());
    settings.setValue(QStringLiteral("woo_api_base"), QString::fromStdString(store.baseUrl()));
    settings.setValue(
        QStringLiteral("woo_consumer_key"), QString::fromStdString(store.config().consumerKey));
    settings.setValue(QStringLiteral("woo_consumer_secret"),
        QString::fromStdString(store.config().consumerSecret));
    settings.setValue(QStringLiteral("empresa_id"), empresa);
    settings.post();
    m_holder.setReporter(&reporter);
    // The retry wait does nothing here, so a repeated request never slows a test down.
    m_holder.restClient.retries().setWait([](std::chrono::seconds) {}); // repeats go at once
    // dm is set last, once its settings are posted and its reporter is in place.
    dm = &m_holder;
}

OrderTest::~OrderTest()
{
    // A test's step hook may refer to that test's locals, so it is cleared before anything else is
    // torn down.
    setOrderStepHook({});
    m_holder.conection.close();
    // Closing writes the settings back into the working folder: keep it the test's own.
    m_holder.cdsSettings.close();
    dm = m_previousHolder;
    store.stop();
    QDir::setCurrent(m_previousDir);
}

// Each read runs in a transaction of its own, so one connection sees every commit.
FbConnection &OrderTest::reader() const
{
    // The reader is opened once and then kept; it is mutable so that const read helpers can open
    // it.
    if (!m_reader) {
        m_reader = std::make_unique<FbConnection>();
        m_reader->params = db.params();
        m_reader->open();
    }
    return *m_reader;
}

QStringList OrderTest::settingsFields() const
{
    QStringList fields;
    // Each field comes out as "name=value", for example "empresa_id=7". This is the form the
    // runner's arguments take, so a child process can get the same settings.
    for (const char *name : { "sgdb", "db_host", "db_port", "db_user", "db_password", "db_database",
             "woo_api_base", "woo_consumer_key", "woo_consumer_secret", "empresa_id" })
        fields << QString::fromLatin1(name) + u'='
                + m_holder.cdsSettings.text(QString::fromLatin1(name));
    return fields;
}

void OrderTest::connect()
{
    validate();
}

void OrderTest::erp(const QString &script) const
{
    db.run(script);
}

QVector<ErpRow> OrderTest::rows(const QString &sql) const
{
    FbQuery query(reader());
    query.setSql(sql);
    query.open();
    QVector<ErpRow> result;
    for (; !query.eof(); query.next()) {
        ErpRow row;
        // Column names are upper-cased, so a column pev_id is looked up as "PEV_ID".
        for (int i = 0; i < query.fields().size(); ++i)
            row.insert(query.fields().at(i).name.toUpper(), text(query.value(i)));
        result << row;
    }
    return result;
}

ErpRow OrderTest::row(const QString &sql) const
{
    const QVector<ErpRow> found = rows(sql);
    // No match gives an empty map, not a failure.
    return found.isEmpty() ? ErpRow() : found.first();
}

QString OrderTest::value(const QString &sql) const
{
    FbQuery query(reader());
    query.setSql(sql);
    query.open();
    return text(query.value(0));
}

int OrderTest::count(const QString &table) const
{
    // The table name is added to the SQL unquoted, for example "select count(*) from tb_pessoa".
    return value(QStringLiteral("select count(*) from ") + table).toInt();
}

void OrderTest::seedCatalog() const
{
    erp(QStringLiteral(
        "insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_un_venda, "
        "  prd_peso_liquido, prd_peso_bruto) values (1, 7, 'Guaraná 2L', 'UN', 2.1, 2.25);"
        "insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_un_venda, "
        "  prd_peso_liquido, prd_peso_bruto) values (2, 7, 'Cola 350ml', 'UN', 0.35, 0.4);"
        "insert into tb_produto (prd_id, prd_empresa, prd_descricao, prd_un_venda) "
        "  values (3, 7, 'Vale-presente', 'UN');"
        "insert into tb_produto_unidade (prdu_produto, prdu_unidade, prdu_utilizar_venda, "
        "  prdu_fator_conversao, prdu_quantidade) values (1, 'CX', 'S', 'D', 12);"
        "insert into tb_natureza_operacao (nop_id, nop_descricao, nop_gera_financeiro) "
        "  values (5, 'Venda pela internet', 'N');"
        "insert into tb_pedido_venda_config (pvc_empresa, pvc_nat_op_pdv, pvc_consumidor_final) "
        "  values (7, 5, 99);"));
}

int OrderTest::addOrder(const localstore::Json &fields)
{
    localstore::Json order = { { "status", "processing" },
        { "billing",
            { { "first_name", "Maria" }, { "last_name", "Silva" }, { "address_1", "Rua A, 10" },
                { "address_2", "Ap 3" }, { "city", "Sao Paulo" }, { "state", "SP" },
                { "postcode", "01001-000" }, { "country", "BR" }, { "email", "maria@example.test" },
                { "phone", "+55 11 99999-0000" } } },
        { "line_items", localstore::Json::array() } };
    // Anything that is not a JSON object is ignored and the defaults stay as they are.
    if (fields.is_object())
        order.update(fields);
    return store.addOrder(order);
}

std::string OrderTest::storeStatus(int order) const
{
    return store.order(order).at("status").get<std::string>();
}

QStringList OrderTest::statusChanges()
{
    QStringList changes;
    for (const localstore::JournalEntry &entry : store.journal().entries()) {
        const std::string prefix = "/wp-json/wc/v3/orders/";
        // rfind(prefix, 0) == 0 tests whether the path starts with the prefix. For the path
        // ".../orders/13" the entry becomes "13 " followed by the request body.
        if (entry.method == "POST" && entry.path.rfind(prefix, 0) == 0)
            changes << QString::fromStdString(entry.path.substr(prefix.size()) + ' ' + entry.body);
    }
    return changes;
}

int OrderTest::fetches()
{
    int fetched = 0;
    for (const localstore::JournalEntry &entry : store.journal().entries())
        fetched += entry.method == "GET" && entry.path == "/wp-json/wc/v3/orders";
    return fetched;
}

QString OrderTest::runOrders()
{
    try {
        Orders();
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

QStringList OrderTest::logStarting(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : log()) {
        if (line.startsWith(prefix))
            found << line;
    }
    return found;
}
