/*
 * Tests readSettingsPacket on fixture files and on crafted packets. The tests cover a shop's file,
 * and a round trip through writeSettingsPacket back to the same bytes. They also cover matching
 * fields by name, with a missing attribute read as null, and packets without rows. Change logs are
 * covered, including a packet of several megabytes with long version chains. So are lenient input
 * and the wording of errors for bad packets. readFixture passes each fixture's full path as the
 * name, and error messages quote that path.
 */
#include "SettingsTestSupport.h"
#include "config/SettingsPacketReader.h"
#include "config/SettingsPacketWriter.h"
#include "exchange/Error.h"

#include <algorithm>

namespace {

QVector<SettingsRecord> readFixture(const QString &name)
{
    // The path given as the name is what BadPacketsSayWhatIsWrong expects inside the error prefix.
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

    // Reading and writing back must reproduce the file exactly, so an unchanged table can be saved
    // without altering it.
    EXPECT_EQ(writeSettingsPacket(readSettingsPacket(bytes, QStringLiteral("shop.xml"))), bytes);
}

TEST(SettingsPacketReader, MatchesFieldsByNameAndMissingAttributeIsNull)
{
    SettingsRecord expected = readFixture(QStringLiteral("shop.xml")).first();
    // reordered-fields.xml must equal the shop's record in every field except db_port, which it
    // leaves out and so reads as null.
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

namespace {

// A crafted packet of long version chains: `dead` rows each modified and
// deleted with no log entry, then a logged chain of `chain` versions that
// `leaves` later versions all replace. Walking each chain from its start, or
// each unlogged row back over the dead ones, takes minutes on a packet this size.
QByteArray longVersionChains(int dead, int chain, int leaves)
{
    // Builds a packet of `dead` rows with RowState 10, then one row per chain and leaf version.
    QByteArray rows;
    QByteArray log;
    for (int i = 0; i < dead; ++i)
        rows += "<ROW RowState=\"10\"/>";
    for (int i = 1; i <= chain + leaves; ++i) {
        const QByteArray host
            = i <= chain ? QByteArray("c") : "leaf" + QByteArray::number(i - chain);
        rows += "<ROW RowState=\"8\" db_host=\"" + host + "\"/>";
        // Each version after the first replaces its predecessor, up to the last chain row, and
        // every leaf replaces that last chain row. With dead=2, chain=3, leaves=2, rows 3 to 7
        // give the log "4 3 8 5 4 8 6 5 8 7 5 8".
        if (i > 1)
            log += QByteArray::number(dead + i) + ' '
                + QByteArray::number(dead + std::min(i - 1, chain)) + " 8 ";
    }
    return "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"db_host\" fieldtype=\"string\" WIDTH=\"255\"/></FIELDS>"
           "<PARAMS CHANGE_LOG=\""
        + log + "\"/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

} // namespace

TEST(SettingsPacketReader, LongVersionChainsKeepTheLatestVersions)
{
    const int leaves = 60000;
    // 100000 dead rows, a 60000-long chain and 60000 leaves, making a packet over 3 MiB.
    const QByteArray packet = longVersionChains(100000, 60000, leaves);
    ASSERT_GT(packet.size(), 3 * 1024 * 1024);

    const QVector<SettingsRecord> records = readSettingsPacket(packet, QStringLiteral("big.xml"));

    // The chain and the dead rows leave nothing behind: only the leaves remain, in row order from
    // leaf1 to leaf60000.
    ASSERT_EQ(records.size(), leaves);
    EXPECT_EQ(field(records.first(), "db_host"), QStringLiteral("leaf1"));
    EXPECT_EQ(field(records.last(), "db_host"), QStringLiteral("leaf%1").arg(leaves));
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
    // tempo_pedido is one of the settings fields the file does not carry.
    EXPECT_TRUE(field(record, "tempo_pedido").isNull());
}

TEST(SettingsPacketReader, BadPacketsSayWhatIsWrong)
{
    // Every message must start with the common prefix naming the file, then contain the case's
    // fragment.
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
            // Reached only if no Error was thrown.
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
        // Well-formed XML with a different root must still be rejected, naming the missing
        // DATAPACKET element.
        readSettingsPacket(
            "<?xml version=\"1.0\"?><settings sgdb=\"FB\"/>", QStringLiteral("settings.xml"));
        ADD_FAILURE() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("falta o elemento DATAPACKET")))
            << error.what();
    }
}
