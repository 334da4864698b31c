#include "SettingsTestSupport.h"
#include "config/SettingsPacketReader.h"
#include "config/SettingsPacketWriter.h"
#include "exchange/Error.h"

namespace {

QVector<SettingsRecord> readFixture(const QString &name)
{
    return readSettingsPacket(fixtureBytes(name), settingsFixture(name));
}

QVariant field(const SettingsRecord &record, const char *name)
{
    return record.value(settingsFieldIndex(QString::fromLatin1(name)));
}

} // namespace

TEST(SettingsPacketReader, ReadsAShopsFile)
{
    const QVector<SettingsRecord> records = readFixture(QStringLiteral("shop.xml"));

    ASSERT_EQ(records.size(), 1);
    const SettingsRecord &record = records.first();
    EXPECT_EQ(field(record, "db_database"), QStringLiteral("C:\\ERP\\Lojas São João\\DADOS.FDB"));
    EXPECT_EQ(field(record, "db_port"), QStringLiteral("3050"));
    EXPECT_EQ(field(record, "local_estoque_id"), QVariant(qint32(2)));
    EXPECT_EQ(field(record, "tempo_produto"), QVariant(qint32(30)));
}

TEST(SettingsPacketReader, WritingWhatWasReadGivesTheSameBytes)
{
    const QByteArray bytes = fixtureBytes(QStringLiteral("shop.xml"));

    EXPECT_EQ(writeSettingsPacket(readSettingsPacket(bytes, QStringLiteral("shop.xml"))), bytes);
}

TEST(SettingsPacketReader, MatchesFieldsByNameAndMissingAttributeIsNull)
{
    SettingsRecord expected = readFixture(QStringLiteral("shop.xml")).first();
    expected[settingsFieldIndex(QStringLiteral("db_port"))] = QVariant();

    const QVector<SettingsRecord> records = readFixture(QStringLiteral("reordered-fields.xml"));

    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first(), expected);
}

TEST(SettingsPacketReader, FieldsWithoutRowGiveNoRecord)
{
    EXPECT_TRUE(readFixture(QStringLiteral("no-rows.xml")).isEmpty());
}

TEST(SettingsPacketReader, ChangeLogPutsTheLatestVersionInForce)
{
    const QVector<SettingsRecord> modified = readFixture(QStringLiteral("change-log.xml"));
    ASSERT_EQ(modified.size(), 1);
    EXPECT_EQ(field(modified.first(), "db_host"), QStringLiteral("servidor-novo"));
    EXPECT_EQ(field(modified.first(), "tempo_pedido"), QVariant(qint32(15)));

    const QVector<SettingsRecord> inserted
        = readFixture(QStringLiteral("inserted-then-modified.xml"));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(field(inserted.first(), "empresa_id"), QVariant(qint32(3)));
    EXPECT_EQ(field(inserted.first(), "type_stock"), QStringLiteral("contabil"));
}

// Indented, UTF-8 by declaration, character references, a foreign field and
// only some of the settings fields.
TEST(SettingsPacketReader, ReadsLeniently)
{
    const QVector<SettingsRecord> records = readFixture(QStringLiteral("pretty-utf8.xml"));

    ASSERT_EQ(records.size(), 1);
    const SettingsRecord &record = records.first();
    EXPECT_EQ(field(record, "db_user"), QStringLiteral("José Gonçalves"));
    EXPECT_EQ(field(record, "db_host"), QStringLiteral("Servidor Região"));
    EXPECT_EQ(field(record, "empresa_id"), QVariant(qint32(7)));
    // Not in the field list: null even though the ROW carries it.
    EXPECT_TRUE(field(record, "db_password").isNull());
    EXPECT_TRUE(field(record, "tempo_pedido").isNull());
}

TEST(SettingsPacketReader, BadPacketsSayWhatIsWrong)
{
    const struct {
        const char *file;
        QString says;
    } cases[] = {
        { "truncated.xml", QStringLiteral("não é XML válido ou está incompleto (linha 1, coluna") },
        { "not-xml.xml",
            QStringLiteral("não é XML válido ou está incompleto (linha 1, coluna 1:") },
        { "no-metadata.xml", QStringLiteral("falta a descrição dos campos (elemento METADATA)") },
        { "bad-integer.xml", QStringLiteral("campo empresa_id com valor não numérico \"abc\".") },
        { "unknown-fieldtype.xml",
            QStringLiteral("campo tempo_pedido com tipo desconhecido \"bin.hex\".") },
    };
    for (const auto &c : cases) {
        const QString path = settingsFixture(QString::fromLatin1(c.file));
        SCOPED_TRACE(c.file);
        try {
            readFixture(QString::fromLatin1(c.file));
            ADD_FAILURE() << "no error";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("Arquivo de configurações inválido (%1): ").arg(path)))
                << error.what();
            EXPECT_TRUE(error.message().contains(c.says)) << error.what();
        }
    }
}

TEST(SettingsPacketReader, OtherRootElementIsNotASettingsPacket)
{
    try {
        readSettingsPacket(
            "<?xml version=\"1.0\"?><settings sgdb=\"FB\"/>", QStringLiteral("settings.xml"));
        ADD_FAILURE() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("falta o elemento DATAPACKET")))
            << error.what();
    }
}
