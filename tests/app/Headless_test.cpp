// The built integrator run as a child process without a display, against a
// real embedded Firebird database and the local store.
#include "DemoErp.h"
#include "config/SettingsFields.h"
#include "config/SettingsPacketWriter.h"
#include "localstore/LocalStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Lets GoogleTest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {
QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// The same key and secret go into the store's config and into the settings the child reads, so the
// store accepts the child's requests.
const std::string demoKey = "ck_0123456789abcdef0123456789abcdef01234567";
const std::string demoSecret = "cs_0123456789abcdef0123456789abcdef01234567";
// Limit on every wait for a child process: for it to finish, or for output from the service.
constexpr int hangGuardMs = 120000;

localstore::StoreConfig demoStoreConfig()
{
    localstore::StoreConfig config;
    config.consumerKey = demoKey;
    config.consumerSecret = demoSecret;
    return config;
}

// exitCode stays -1 when the process did not exit normally, for example when it was killed.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

class HeadlessTest : public testing::Test {
protected:
    // One demo database for the whole suite: making it draws pictures.
    static void SetUpTestSuite()
    {
        // Static for the whole suite: every test reads the same database file, which is removed in
        // TearDownTestSuite.
        s_databaseDir = std::make_unique<QTemporaryDir>();
        createDemoErp(database());
    }

    static void TearDownTestSuite() { s_databaseDir.reset(); }

    static QString database() { return s_databaseDir->filePath(str("erp-demo.fdb")); }

    void SetUp() override
    {
        ASSERT_TRUE(workDir.isValid());
        // The store is filled from the demo data file before it starts serving.
        store.seedFile(INTEGRADOR_DEMO_STORE);
        store.start();
    }

    void writeSettings(const QString &databasePath, const QString &storeUrl)
    {
        // Starts from the default record and changes fields by name through settingsFieldIndex, so
        // the order of fields does not matter here.
        SettingsRecord record = defaultSettingsRecord();
        const auto set = [&record](const char *field, const QVariant &value) {
            record[settingsFieldIndex(str(field))] = value;
        };
        set("sgdb", str("FB"));
        set("db_user", str("SYSDBA"));
        set("db_password", str("masterkey"));
        set("db_database", databasePath);
        set("woo_consumer_key", QString::fromStdString(demoKey));
        set("woo_consumer_secret", QString::fromStdString(demoSecret));
        set("woo_api_base", storeUrl);
        // No run of the service starts by itself during a test.
        set("tempo_pedido", 600);
        set("tempo_produto", 600);
        // Written in workDir, which start() makes the child's working directory.
        QFile file(workDir.filePath(str("settings.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeSettingsPacket({ record }));
    }

    void writeDemoSettings() { writeSettings(database(), storeUrl()); }
    QString storeUrl() { return QString::fromStdString(store.baseUrl()); }

    // Started in the test's working directory with no display of any kind.
    std::unique_ptr<QProcess> start(const QString &option)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no platform or display variables the child cannot reach any display.
        for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            environment.remove(str(name));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(workDir.path());
        // The program gets exactly one option, which picks the job or the mode.
        process->start(str(INTEGRADOR_EXECUTABLE), { option });
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    static Finished finish(QProcess &process)
    {
        EXPECT_TRUE(process.waitForFinished(hangGuardMs));
        // An abnormal exit is reported as -1; both streams are read only after the process has
        // ended.
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    Finished run(const QString &option) { return finish(*start(option)); }

    // A service that has read its settings and holds the folder's lock.
    std::unique_ptr<QProcess> startService()
    {
        std::unique_ptr<QProcess> service = start(str("--service"));
        QByteArray out;
        // Output is read until the service's banner appears, adding each chunk, since the banner
        // can be split across reads; a wait that times out ends the loop.
        while (!out.contains("Integrador em serviço") && service->waitForReadyRead(hangGuardMs))
            out += service->readAllStandardOutput();
        EXPECT_TRUE(out.contains("Integrador em serviço")) << out.toStdString();
        return service;
    }

    QTemporaryDir workDir;
    localstore::LocalStore store { demoStoreConfig() };

private:
    static inline std::unique_ptr<QTemporaryDir> s_databaseDir;
};
} // namespace

TEST_F(HeadlessTest, EachJobRunsOnceWithoutADisplayAndPrintsItsReport)
{
    writeDemoSettings();

    const Finished catalog = run(str("--catalog"));
    EXPECT_EQ(catalog.exitCode, 0) << catalog.out.toStdString() << catalog.err.toStdString();
    EXPECT_TRUE(catalog.out.contains(str("Iniciando a integração de produtos.")));
    EXPECT_FALSE(catalog.out.contains(str("Erro: "))) << catalog.out.toStdString();
    // After the catalog run the store has the demo product with SKU 1001.
    EXPECT_FALSE(store.productBySku("1001").is_null());

    const Finished orders = run(str("--orders"));
    EXPECT_EQ(orders.exitCode, 0) << orders.out.toStdString() << orders.err.toStdString();
    EXPECT_TRUE(orders.out.contains(str("Iniciando a busca de pedidos.")));
    EXPECT_FALSE(orders.out.contains(str("Erro: "))) << orders.out.toStdString();
    // After the orders run, each of the demo orders 501, 502 and 503 has status "on-hold".
    for (int id : { 501, 502, 503 })
        EXPECT_EQ(store.order(id)["status"], "on-hold") << id;
    // The lock goes with the process.
    EXPECT_FALSE(QFile::exists(workDir.filePath(str("integrador.lock"))));
}

TEST_F(HeadlessTest, TheExitCodeTellsWhetherTheJobCouldStartAndWhetherItCompleted)
{
    // Expected exit codes: 2 when the job cannot start (no settings file, no database, unknown
    // option), 1 when it starts but fails (the store on port 9 does not answer).
    const struct {
        const char *name;
        std::function<void()> prepare;
        const char *option;
        int exitCode;
        const char *says;
    } cases[] = {
        { "no settings file", [] {}, "--orders", 2, "settings.xml" },
        { "a database that does not exist",
            [this] { writeSettings(workDir.filePath(str("nenhum.fdb")), storeUrl()); }, "--catalog",
            2, "Erro: " },
        { "a store that does not answer",
            [this] { writeSettings(database(), str("http://127.0.0.1:9")); }, "--orders", 1,
            "Erro: " },
        { "an unknown option", [] {}, "--pedidos", 2, "Opção desconhecida: --pedidos" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file is removed before each case, so a file written for an earlier case
        // cannot carry over; prepare then writes one if needed.
        QFile::remove(workDir.filePath(str("settings.xml")));
        c.prepare();

        const Finished finished = run(str(c.option));

        EXPECT_EQ(finished.exitCode, c.exitCode);
        // Out and err are searched together, since the message may appear on either stream.
        EXPECT_TRUE(QString(finished.out + finished.err).contains(str(c.says)))
            << finished.out.toStdString() << finished.err.toStdString();
    }
}

TEST_F(HeadlessTest, TheSettingsCheckRunsOncePerRun)
{
    // The store URL already ends in the API path; the run still exits with 0, and it must warn
    // about this exactly once.
    writeSettings(database(), storeUrl() + str("/wp-json/wc/v3"));

    for (const char *option : { "--catalog", "--orders" }) {
        SCOPED_TRACE(option);
        const Finished finished = run(str(option));
        EXPECT_EQ(finished.exitCode, 0) << finished.out.toStdString();
        EXPECT_EQ(finished.out.count(str("inclui o caminho da API")), 1)
            << finished.out.toStdString();
    }
}

TEST_F(HeadlessTest, ASecondIntegratorInTheSameFolderIsRefusedUntilTheFirstEnds)
{
    writeDemoSettings();
    std::unique_ptr<QProcess> service = startService();

    for (const char *option : { "--orders", "--service" }) {
        SCOPED_TRACE(option);
        const Finished second = run(str(option));
        // Exit code 3 and the message on stderr, both for a one-off job and for a second service.
        EXPECT_EQ(second.exitCode, 3);
        EXPECT_TRUE(second.err.contains(str("Já existe um integrador em execução nesta pasta")))
            << second.err.toStdString();
    }
    // The refused processes made no request to the store.
    EXPECT_TRUE(store.journal().entries().empty());

    // After SIGTERM the service ends normally with 0 and says so; then a new run in the same
    // folder is allowed.
    service->terminate(); // SIGTERM
    const Finished first = finish(*service);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.out.contains(str("Serviço encerrado."))) << first.out.toStdString();
    EXPECT_EQ(run(str("--orders")).exitCode, 0);
}

TEST_F(HeadlessTest, TheLockOfAKilledIntegratorIsTakenOver)
{
    writeDemoSettings();
    std::unique_ptr<QProcess> service = startService();
    // SIGKILL leaves the lock file behind, which the next check confirms before a new run is
    // tried.
    service->kill(); // SIGKILL: no clean-up
    ASSERT_TRUE(service->waitForFinished(hangGuardMs));
    ASSERT_TRUE(QFile::exists(workDir.filePath(str("integrador.lock"))));

    const Finished next = run(str("--orders"));

    // The new run takes over the stale lock and completes with 0.
    EXPECT_EQ(next.exitCode, 0) << next.out.toStdString() << next.err.toStdString();
}
