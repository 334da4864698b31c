/*
 * Tests validate() and connectionParams() against settings records built in a temporary working
 * directory. ValidateTest gives each test a fresh Tdm, reached through the global dm pointer.
 * settings() reloads the table from an empty fixture and posts the given fields.
 * completeSettings() fills every field the checks need and then applies overrides. failure() turns
 * the Error that validate() throws into its message, so cases compare texts; an empty result means
 * validate() returned normally.
 */
#include "SettingsTestSupport.h"
#include "support/TestDb.h"

#include "config/Validate.h"
#include "data/Tdm.h"
#include "exchange/Error.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

// A data holder whose settings record holds the given values (all other fields
// keep a new record's defaults).
class ValidateTest : public InTemporaryWorkingDir {
protected:
    void SetUp() override
    {
        InTemporaryWorkingDir::SetUp();
        // The code under test reaches the data holder through the global dm, so it is pointed at
        // this test's holder; TearDown clears it before the holder is destroyed.
        m_dm = std::make_unique<Tdm>();
        dm = m_dm.get();
    }
    void TearDown() override
    {
        dm = nullptr;
        m_dm.reset();
        InTemporaryWorkingDir::TearDown();
    }

    void settings(Values values)
    {
        SettingsTable &table = dm->cdsSettings;
        // Reloading the empty fixture drops any record an earlier call posted, so each call in a
        // loop starts from a new record's defaults.
        table.loadFromFile(settingsFixture(QStringLiteral("no-rows.xml")));
        table.edit();
        for (const auto &[field, value] : values)
            table.setValue(QString::fromLatin1(field), value);
        table.post();
    }

    void completeSettings(const QString &database, Values overrides = {})
    {
        settings({{"sgdb", QStringLiteral("FB")},
                  {"db_user", QStringLiteral("SYSDBA")},
                  {"db_password", QStringLiteral("masterkey")},
                  {"db_database", database},
                  {"woo_consumer_key", QStringLiteral("ck_chave")},
                  {"woo_consumer_secret", QStringLiteral("cs_segredo")},
                  {"woo_api_base", QStringLiteral("http://127.0.0.1:8089")}});
        // Overrides go in a second edit so they replace the complete values, for example an sgdb
        // of MSSQL over FB.
        dm->cdsSettings.edit();
        for (const auto &[field, value] : overrides)
            dm->cdsSettings.setValue(QString::fromLatin1(field), value);
        dm->cdsSettings.post();
    }

    static QString failure()
    {
        try {
            validate();
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }

private:
    std::unique_ptr<Tdm> m_dm;
};

TEST_F(ValidateTest, RefusesIncompleteSettingsInOrderAndStillCreatesThePictureFolder)
{
    struct Case
    {
        Values values;
        const char *message;
    };
    // Each case adds one more group of settings, so the message moves on. Without sgdb it asks for
    // the database even when a store key is set. sgdb alone asks for store access. A null
    // empresa_id asks for the general parameters.
    const Case cases[] = {
        {{}, "Configure o banco de dados."},
        {{{"woo_consumer_key", QStringLiteral("ck")}}, "Configure o banco de dados."},
        {{{"sgdb", QStringLiteral("FB")}}, "Configure o acesso com WooCommerce."},
        {{{"sgdb", QStringLiteral("FB")},
          {"woo_consumer_key", QStringLiteral("ck")},
          {"empresa_id", QVariant()}},
         "Configure os parametros gerais."},
    };
    for (const Case &c : cases) {
        // The picture folder is removed before each case, so the isDir check shows that validate()
        // created it again even though it then refused the settings.
        QDir(QStringLiteral("imgs")).removeRecursively();
        settings(c.values);
        EXPECT_EQ(failure(), QString::fromUtf8(c.message));
        EXPECT_TRUE(QFileInfo(QStringLiteral("imgs")).isDir());
        EXPECT_FALSE(dm->conection.connected());
    }
}

TEST_F(ValidateTest, ClosedSettingsTableAsksForTheDatabase)
{
    // settings() is never called here, so the table was never loaded; that must end in the same
    // database message.
    EXPECT_EQ(failure(), QStringLiteral("Configure o banco de dados."));
}

TEST_F(ValidateTest, ParameterLinesCarryThePortOnlyWhenSet)
{
    // Without db_port the list has five lines; setting it to 3050 puts Port=3050 right after
    // Server, giving six.
    completeSettings(QStringLiteral("/dados/erp.fdb"), {{"db_host", QStringLiteral("localhost")}});
    EXPECT_EQ(connectionParams(dm->cdsSettings),
              (QStringList{QStringLiteral("DriverID=FB"), QStringLiteral("Server=localhost"),
                           QStringLiteral("User_name=SYSDBA"), QStringLiteral("Password=masterkey"),
                           QStringLiteral("Database=/dados/erp.fdb")}));

    dm->cdsSettings.edit();
    dm->cdsSettings.setValue(QStringLiteral("db_port"), QStringLiteral("3050"));
    dm->cdsSettings.post();
    const QStringList lines = connectionParams(dm->cdsSettings);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], QStringLiteral("Port=3050"));
}

TEST_F(ValidateTest, OpensTheDatabaseAndHandsTheStoreAccessOn)
{
    TestDb db;
    // An empresa_id of 0 must count as set, unlike the null that the first test uses to reach the
    // general-parameters message.
    completeSettings(db.path(), {{"empresa_id", 0}}); // 0 is a value

    validate();

    EXPECT_TRUE(dm->conection.connected());
    EXPECT_EQ(dm->restClient.baseUrl(), QStringLiteral("http://127.0.0.1:8089"));
    EXPECT_EQ(dm->Oauth1.consumerKey(), QStringLiteral("ck_chave"));
    EXPECT_EQ(dm->Oauth1.consumerSecret(), QStringLiteral("cs_segredo"));

    // A second run reconnects.
    validate();
    // A second validate() on an already open connection must leave it connected.
    EXPECT_TRUE(dm->conection.connected());
    dm->conection.close();
}

TEST_F(ValidateTest, ConnectionFailureEndsWithTheClientsTextAndChangesNothingElse)
{
    // The file path points inside the empty temporary directory, so the connection fails and the
    // client's message names the file.
    completeSettings(QDir::current().filePath(QStringLiteral("nao-existe.fdb")));
    const QString message = failure();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(message.contains(QStringLiteral("nao-existe.fdb"))) << message.toStdString();
    EXPECT_FALSE(dm->conection.connected());
    // The REST base URL stays empty, which shows the store access is handed on only after the
    // database opens.
    EXPECT_TRUE(dm->restClient.baseUrl().isEmpty());

    // An sgdb of MSSQL also fails here, and the message names it.
    completeSettings(QStringLiteral("x.fdb"), {{"sgdb", QStringLiteral("MSSQL")}});
    EXPECT_TRUE(failure().contains(QStringLiteral("MSSQL")));
}

} // namespace
