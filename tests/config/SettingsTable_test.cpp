/*
 * Tests SettingsTable, a single-record table over the settings packet with Browse, Edit and Insert
 * states, run in a temporary working directory. A closed table reads as null and refuses edit(),
 * and edit() on an empty table inserts defaults. cancel() and post() end an edit, and setValue()
 * keeps values within their field types. Saved and reloaded values must survive unchanged. The
 * tests also cover the saved file's permissions, close() writing the bare-named file only when
 * needed, and a failed load leaving the table as it was.
 */
#include "SettingsTestSupport.h"
#include "config/SettingsTable.h"
#include "exchange/Error.h"

#include <functional>
#include <sys/stat.h>

namespace {

// A relative name, so it resolves inside the temporary working directory, which is where close()
// writes.
const QString bareName = QStringLiteral("settings.xml");

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, which never equal the fixture.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeContents(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper returns only from the helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the message of a thrown Error, or an empty string when the action succeeds. Other
// exceptions propagate.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

} // namespace

class SettingsTableTest : public InTemporaryWorkingDir { };

TEST_F(SettingsTableTest, ClosedTableReadsEmptyAndRefusesToEdit)
{
    SettingsTable table;

    // A closed table reads every field as empty text, integer 0 or nullopt.
    EXPECT_EQ(table.text(QStringLiteral("sgdb")), QString());
    EXPECT_TRUE(table.isNull(QStringLiteral("empresa_id")));
    EXPECT_EQ(table.integer(QStringLiteral("empresa_id")), 0);
    EXPECT_EQ(table.optionalInteger(QStringLiteral("tempo_pedido")), std::nullopt);
    EXPECT_EQ(errorOf([&] { table.edit(); }),
        QStringLiteral("As configurações não foram carregadas: o arquivo settings.xml não "
                       "foi encontrado na pasta do integrador."));
    // Closing a table that was never loaded writes nothing.
    table.close();
    EXPECT_FALSE(QFile::exists(bareName));
}

TEST_F(SettingsTableTest, FirstEditOfAnEmptyTableCreatesTheDefaults)
{
    SettingsTable table;
    table.loadFromFile(settingsFixture(QStringLiteral("no-rows.xml")));
    ASSERT_TRUE(table.isOpen());
    EXPECT_FALSE(table.hasRecord());

    // With no record, edit() starts an insert and fills in the defaults checked below.
    table.edit();

    EXPECT_EQ(table.state(), SettingsTable::State::Insert);
    EXPECT_EQ(table.integer(QStringLiteral("empresa_id")), 1);
    EXPECT_EQ(table.integer(QStringLiteral("local_estoque_id")), 1);
    EXPECT_EQ(table.text(QStringLiteral("type_stock")), QStringLiteral("invetariado"));
    // Minutes, as the general dialog accepts them.
    EXPECT_EQ(table.optionalInteger(QStringLiteral("tempo_pedido")), 6);
    EXPECT_EQ(table.optionalInteger(QStringLiteral("tempo_produto")), 6);
    for (const char *name : { "sgdb", "db_host", "db_user", "db_password", "db_database", "db_port",
             "woo_consumer_key", "woo_consumer_secret", "woo_api_base" })
        EXPECT_TRUE(table.isNull(QString::fromLatin1(name))) << name;
}

TEST_F(SettingsTableTest, CancelDropsTheEditAndARecordTheEditCreated)
{
    SettingsTable table;
    table.loadFromFile(settingsFixture(QStringLiteral("no-rows.xml")));
    table.edit();
    table.setValue(QStringLiteral("sgdb"), QStringLiteral("FB"));
    table.edit(); // already editing: keeps the values entered
    EXPECT_EQ(table.text(QStringLiteral("sgdb")), QStringLiteral("FB"));

    // Cancelling an insert removes the record it created and leaves the table unchanged since
    // load.
    table.cancel();

    EXPECT_EQ(table.state(), SettingsTable::State::Browse);
    EXPECT_FALSE(table.hasRecord());
    EXPECT_TRUE(table.isNull(QStringLiteral("empresa_id")));
    EXPECT_FALSE(table.changedSinceLoad());

    // Cancelling an edit of a loaded record restores the loaded value.
    table.loadFromFile(settingsFixture(QStringLiteral("shop.xml")));
    table.edit();
    EXPECT_EQ(table.state(), SettingsTable::State::Edit);
    table.setValue(QStringLiteral("db_host"), QStringLiteral("outro"));
    table.cancel();
    EXPECT_EQ(table.text(QStringLiteral("db_host")), QStringLiteral("192.168.0.10"));
}

TEST_F(SettingsTableTest, PostStoresTheEditedValues)
{
    SettingsTable table;
    table.loadFromFile(settingsFixture(QStringLiteral("no-rows.xml")));
    table.edit();
    table.setValue(QStringLiteral("db_host"), QStringLiteral("localhost"));
    table.post();
    table.edit();
    // Surrounding spaces are trimmed before the integer is parsed, giving 10.
    table.setValue(QStringLiteral("tempo_pedido"), QStringLiteral(" 10 "));
    table.post();

    EXPECT_EQ(table.state(), SettingsTable::State::Browse);
    EXPECT_TRUE(table.hasRecord());
    // post() marks the table changed, which close() relies on to decide whether to write.
    EXPECT_TRUE(table.changedSinceLoad());
    EXPECT_EQ(table.text(QStringLiteral("db_host")), QStringLiteral("localhost"));
    EXPECT_EQ(table.optionalInteger(QStringLiteral("tempo_pedido")), 10);
    // The default set by the first edit's insert survives the second edit.
    EXPECT_EQ(table.integer(QStringLiteral("empresa_id")), 1);
}

TEST_F(SettingsTableTest, SetValueKeepsFieldsWithinTheirTypes)
{
    SettingsTable table;
    table.loadFromFile(settingsFixture(QStringLiteral("shop.xml")));
    // Browse state must throw rather than change a value.
    EXPECT_FALSE(errorOf([&] { table.setValue(QStringLiteral("db_host"), QString()); }).isEmpty())
        << "browse state must refuse edits";
    table.edit();

    // An empty string sets integer and text fields to null.
    table.setValue(QStringLiteral("tempo_produto"), QString());
    table.setValue(QStringLiteral("db_port"), QString());
    // 300 characters are cut to 255, the WIDTH the packet declares for string fields.
    table.setValue(QStringLiteral("db_user"), QString(300, QLatin1Char('x')));

    EXPECT_EQ(table.optionalInteger(QStringLiteral("tempo_produto")), std::nullopt);
    EXPECT_TRUE(table.isNull(QStringLiteral("db_port")));
    EXPECT_EQ(table.text(QStringLiteral("db_user")).size(), 255);
    // "1,5" is not an integer, and 99999999999 exceeds the qint32 maximum of 2147483647.
    for (const QString &bad :
        { QStringLiteral("abc"), QStringLiteral("1,5"), QStringLiteral("99999999999") }) {
        EXPECT_FALSE(errorOf([&] { table.setValue(QStringLiteral("empresa_id"), bad); }).isEmpty())
            << bad.toStdString();
    }
    // Rejected values leave the field as loaded.
    EXPECT_EQ(table.integer(QStringLiteral("empresa_id")), 1);
}

TEST_F(SettingsTableTest, AwkwardValuesSurviveSaveAndLoad)
{
    const struct {
        const char *field;
        QString value;
        QString readBack;
    } values[] = {
        { "db_database", QStringLiteral("C:\\ERP\\DADOS.FDB"),
            QStringLiteral("C:\\ERP\\DADOS.FDB") },
        { "db_password", QStringLiteral("a\"b&c<d>'e"), QStringLiteral("a\"b&c<d>'e") },
        { "woo_consumer_secret", QStringLiteral("um\r\ndois\ttrês\n"),
            QStringLiteral("um\r\ndois\ttrês\n") },
        { "db_user", QStringLiteral("João Çé € ŠŽ"), QStringLiteral("João Çé € ŠŽ") },
        { "woo_api_base", QStringLiteral("https://loja/日本"), QStringLiteral("https://loja/??") },
    };
    // Only woo_api_base reads back differently, because characters outside the code page are saved
    // as '?'.
    SettingsTable table;
    table.loadFromFile(settingsFixture(QStringLiteral("no-rows.xml")));
    table.edit();
    for (const auto &v : values)
        table.setValue(QString::fromLatin1(v.field), v.value);
    table.post();
    table.saveToFile(bareName);

    const QByteArray bytes = contents(bareName);
    // Backslashes are stored as character references.
    EXPECT_TRUE(bytes.contains("db_database=\"C:&#092;ERP&#092;DADOS.FDB\""));
    // Line breaks are stored as references, so the file has none, yet the value reads back intact.
    EXPECT_FALSE(bytes.contains('\n') || bytes.contains('\r'));
    SettingsTable reloaded;
    reloaded.loadFromFile(bareName);
    for (const auto &v : values)
        EXPECT_EQ(reloaded.text(QString::fromLatin1(v.field)), v.readBack) << v.field;
}

// Each save replaces the whole file, so the second host wins and the other loaded fields are kept.
TEST_F(SettingsTableTest, AfterTwoSavesTheSecondIsInForce)
{
    SettingsTable table;
    table.loadFromFile(settingsFixture(QStringLiteral("shop.xml")));
    for (const QString &host : { QStringLiteral("primeiro"), QStringLiteral("segundo") }) {
        table.edit();
        table.setValue(QStringLiteral("db_host"), host);
        table.post();
        table.saveToFile(bareName);
    }

    SettingsTable restarted;
    restarted.loadFromFile(bareName);

    EXPECT_EQ(restarted.text(QStringLiteral("db_host")), QStringLiteral("segundo"));
    EXPECT_EQ(restarted.text(QStringLiteral("woo_api_base")),
        QStringLiteral("https://loja.exemplo.com.br/wp-json/wc/v3/"));
}

TEST_F(SettingsTableTest, SavedFileIsReadableByTheOwnerOnly)
{
    // A pre-existing file with mode 0644. The save must replace its contents with the shop's bytes
    // and narrow its mode to 0600.
    writeContents(bareName, "old");
    ASSERT_TRUE(QFile::setPermissions(
        bareName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    SettingsTable table;
    table.loadFromFile(settingsFixture(QStringLiteral("shop.xml")));

    table.saveToFile(bareName);

    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(bareName).constData(), &info), 0);
    // Masking with 0777 drops the file-type bits from st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(contents(bareName), fixtureBytes(QStringLiteral("shop.xml")));
}

TEST_F(SettingsTableTest, SaveFailureNamesTheFile)
{
    SettingsTable table;
    table.loadFromFile(settingsFixture(QStringLiteral("shop.xml")));

    // The directory "nao" does not exist, so the write fails, and the message must name the full
    // path.
    const QString message
        = errorOf([&] { table.saveToFile(path(QStringLiteral("nao/existe.xml"))); });

    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Não foi possível gravar o arquivo de configurações %1: ")
                               .arg(path(QStringLiteral("nao/existe.xml")))))
        << message.toStdString();
}

TEST_F(SettingsTableTest, CloseWritesOnlyWhenChangedOrMissing)
{
    const struct {
        const char *what;
        bool fileInWorkingDir;
        bool post;
        bool written;
    } cases[] = {
        { "unchanged, file present", true, false, false },
        { "unchanged, file missing", false, false, true },
        { "posted, file present", true, true, true },
    };
    // The table loads from a different path. close() writes only to the bare name in the working
    // directory.
    const QString loadedFrom = path(QStringLiteral("programa.xml"));
    writeContents(loadedFrom, fixtureBytes(QStringLiteral("shop.xml")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the bare-named file, then recreates it if the case needs one.
        QFile::remove(bareName);
        if (c.fileInWorkingDir)
            writeContents(bareName, "do usuário");
        SettingsTable table;
        table.loadFromFile(loadedFrom);
        if (c.post) {
            table.edit();
            // Even an edit posted without changes counts as a change.
            table.post();
        }

        table.close();

        EXPECT_FALSE(table.isOpen());
        // Written exactly when the bare-named file now holds the shop's bytes.
        EXPECT_EQ(contents(bareName) == fixtureBytes(QStringLiteral("shop.xml")), c.written);
    }
}

TEST_F(SettingsTableTest, FailedLoadLeavesTheTableAsItWas)
{
    // missing.xml names a file that does not exist.
    const char *bad[] = { "truncated.xml", "not-xml.xml", "bad-integer.xml", "no-metadata.xml",
        "unknown-fieldtype.xml", "missing.xml" };
    for (const char *name : bad) {
        SCOPED_TRACE(name);
        const QString file = settingsFixture(QString::fromLatin1(name));
        SettingsTable closed;
        const QString loadError = errorOf([&] { closed.loadFromFile(file); });
        EXPECT_TRUE(loadError.contains(file)) << loadError.toStdString();
        EXPECT_FALSE(closed.isOpen());
        // edit() on a table whose load failed repeats the load error, instead of the missing-file
        // message a never-loaded table gives.
        EXPECT_EQ(errorOf([&] { closed.edit(); }),
            QStringLiteral("As configurações não foram carregadas. ") + loadError);

        SettingsTable open;
        open.loadFromFile(settingsFixture(QStringLiteral("shop.xml")));
        // A failed reload throws, but the open table keeps its earlier record.
        EXPECT_THROW(open.loadFromFile(file), Error);
        EXPECT_TRUE(open.isOpen());
        EXPECT_EQ(open.text(QStringLiteral("sgdb")), QStringLiteral("FB"));
    }
}
