// The demo as a newcomer runs it: the demo ERP database, the demo settings and
// the demo store's open orders, through both jobs, twice.
#include "DemoErp.h"
#include "catalog/Integrate.h"
#include "config/SettingsTable.h"
#include "data/Tdm.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"
#include "localstore/LocalStore.h"
#include "orders/Orders.h"
#include "support/RecordingReporter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

// Prints QString values quoted in failure messages; it sits at global scope, where gtest's lookup
// finds it for QString.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const std::string demoKey = "ck_0123456789abcdef0123456789abcdef01234567";
const std::string demoSecret = "cs_0123456789abcdef0123456789abcdef01234567";

// Store configuration with the fixed demo consumer key and secret; the other fields keep their
// defaults.
localstore::StoreConfig demoStoreConfig()
{
    localstore::StoreConfig config;
    config.consumerKey = demoKey;
    config.consumerSecret = demoSecret;
    return config;
}

// Each test runs in its own temporary directory with a freshly built demo database. It also gets a
// started local store seeded from the demo store file and a settings.xml written by the demo
// script. The global dm points at the holder while the test runs.
class DemoRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        m_database = m_dir.filePath(QStringLiteral("erp-demo.fdb"));
        // The database must exist before writeDemoSettings, because the script receives its path.
        createDemoErp(m_database);

        store.seedFile(INTEGRADOR_DEMO_STORE);
        // The store is started before writeDemoSettings, which reads store.baseUrl().
        store.start();

        writeDemoSettings();
        dm = &m_holder;
        m_holder.setReporter(&reporter);
    }

    void TearDown() override
    {
        // Closing writes the settings back into the working folder: keep it the test's own.
        m_holder.cdsSettings.close();
        // dm is cleared only after the settings are closed, since closing still goes through the
        // holder.
        dm = nullptr;
        QDir::setCurrent(m_previousDir);
    }

    // settings.xml exactly as the demo command writes it, pointed at this store.
    void writeDemoSettings()
    {
        QProcess script;
        // The script's standard output becomes settings.xml in the temporary working directory.
        script.setStandardOutputFile(QStringLiteral("settings.xml"));
        script.start(QStringLiteral("bash"),
            { QStringLiteral(INTEGRADOR_SOURCE_DIR "/scripts/demo-settings"), m_database });
        // An ASSERT in a void helper returns only from the helper, but gtest still records the
        // failure for the test.
        ASSERT_TRUE(script.waitForFinished());
        ASSERT_EQ(script.exitCode(), 0);
        SettingsTable &settings = m_holder.cdsSettings;
        settings.loadFromFile(QStringLiteral("settings.xml"));
        settings.edit();
        // Only the store address is changed, pointing the settings at this local store in place of
        // the value the script wrote.
        settings.setValue(QStringLiteral("woo_api_base"), QString::fromStdString(store.baseUrl()));
        settings.post();
    }

    QStringList erpColumn(const QString &sql) const
    {
        // Opens its own connection with the demo credentials and returns the first column of every
        // row as text.
        FbConnection connection;
        connection.params = { QStringLiteral("DriverID=FB"), QStringLiteral("Server="),
            QStringLiteral("User_name=SYSDBA"), QStringLiteral("Password=masterkey"),
            QStringLiteral("Database=") + m_database };
        connection.open();
        FbQuery query(connection);
        query.setSql(sql);
        query.open();
        QStringList values;
        for (; !query.eof(); query.next())
            values << query.value(0).toText();
        return values;
    }

    int requests(const std::string &method, const std::string &path)
    {
        // Counts journal entries with exactly this method and path, for example POSTs to the media
        // endpoint to count uploaded pictures.
        const auto entries = store.journal().entries();
        return int(
            std::count_if(entries.begin(), entries.end(), [&](const localstore::JournalEntry &e) {
                return e.method == method && e.path == path;
            }));
    }

    localstore::LocalStore store { demoStoreConfig() };
    RecordingReporter reporter;

private:
    QString m_previousDir = QDir::currentPath();
    QTemporaryDir m_dir;
    QString m_database;
    // This is the holder dm points at during a test; TearDown closes its settings table and clears
    // dm before it is destroyed.
    Tdm m_holder;
};

TEST_F(DemoRun, BothJobsWorkOnTheDemoDataAndASecondRoundChangesNothing)
{
    integrate();

    // Products 1001 to 1005 must each reach the store with two categories and one picture.
    for (const char *sku : { "1001", "1002", "1003", "1004", "1005" }) {
        const localstore::Json product = store.productBySku(sku);
        ASSERT_FALSE(product.is_null()) << sku;
        EXPECT_EQ(product["categories"].size(), 2u) << sku;
        EXPECT_EQ(product["images"].size(), 1u) << sku;
    }
    EXPECT_TRUE(store.productBySku("1006").is_null()); // not flagged for the web
    EXPECT_EQ(requests("POST", "/wp-json/wc/v3/products/categories"), 8); // 3 groups, 5 subgroups
    EXPECT_EQ(requests("POST", "/wp-json/wc/v2/media"), 5);

    Orders();

    // Open orders 501 to 503 become ERP sales orders with their item counts, 6 items in all
    // (2+1+3), and each is set on-hold in the store. Order 504 stays completed and is not
    // imported.
    EXPECT_EQ(erpColumn(QStringLiteral("select pev_cod_ped_cliente || ':' || pev_qtde_itens from "
                                       "tb_pedido_venda order by pev_cod_ped_cliente")),
        (QStringList {
            QStringLiteral("501:2"), QStringLiteral("502:1"), QStringLiteral("503:3") }));
    EXPECT_EQ(erpColumn(QStringLiteral("select count(*) from tb_pedido_venda_item")).value(0),
        QStringLiteral("6"));
    for (int id : { 501, 502, 503 })
        EXPECT_EQ(store.order(id)["status"], "on-hold") << id;
    EXPECT_EQ(store.order(504)["status"], "completed");
    EXPECT_TRUE(reporter.errors().isEmpty());

    // Clearing the journal makes the second round's counts start at zero, so any repeated upload
    // would show.
    store.journal().clear();
    integrate();
    Orders();

    EXPECT_EQ(requests("POST", "/wp-json/wc/v2/media"), 0); // pictures unchanged
    EXPECT_EQ(requests("POST", "/wp-json/wc/v3/products/categories"), 0);
    // There are still three sales orders, so orders already taken are not imported again.
    EXPECT_EQ(erpColumn(QStringLiteral("select count(*) from tb_pedido_venda")).value(0),
        QStringLiteral("3"));
    // No log line may report an item as not integrated on the second pass.
    for (const QString &line : reporter.logLines())
        EXPECT_FALSE(line.contains(QStringLiteral("não integrado"))) << line.toStdString();
}

} // namespace
