/*
 * Checks writeSettingsPacket byte for byte. The output has a fixed header and a list of fourteen
 * fields. A ROW carries attributes only for non-null fields, in field order. Text values are
 * escaped and encoded one byte per character, and a table without records gets an empty ROWDATA.
 * recordWith starts from an all-null record and sets the named fields. writtenAttribute cuts one
 * attribute's text out of the written bytes.
 */
#include "SettingsTestSupport.h"
#include "config/SettingsPacketWriter.h"

namespace {

SettingsRecord recordWith(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    SettingsRecord record = nullSettingsRecord();
    for (const auto &[name, value] : values)
        record[settingsFieldIndex(QString::fromLatin1(name))] = value;
    return record;
}

// The ROW's attribute text for one field, as bytes.
QByteArray writtenAttribute(const QByteArray &packet, const QByteArray &name)
{
    // The leading space keeps a name from matching the tail of a longer attribute name. Reading
    // stops at the next "\"/>", so the whole value comes back only when the field is the ROW's
    // last attribute.
    const QByteArray start = ' ' + name + "=\"";
    const qsizetype from = packet.indexOf(start) + start.size();
    return packet.mid(from, packet.indexOf("\"/>", from) - from);
}

} // namespace

TEST(SettingsPacketWriter, WritesTheNineFieldRecordByteForByte)
{
    const SettingsRecord record = recordWith({
        { "sgdb", QStringLiteral("FB") },
        { "db_host", QStringLiteral("localhost") },
        { "db_user", QStringLiteral("SYSDBA") },
        { "db_database", QStringLiteral("C:\\ERP\\DADOS.FDB") },
        { "empresa_id", 1 },
        { "local_estoque_id", 1 },
        { "type_stock", QStringLiteral("invetariado") },
        { "tempo_pedido", 10 },
        { "tempo_produto", 30 },
    });

    // Null fields such as db_password, db_port and the woo_* fields get no ROW attribute. The
    // declaration is followed by two spaces, PARAMS is empty, and each backslash becomes &#092;.
    const QByteArray expected
        = "<?xml version=\"1.0\" standalone=\"yes\"?>  "
          "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
          "<FIELD attrname=\"sgdb\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"db_host\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"db_user\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"db_password\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"db_database\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"db_port\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"woo_consumer_key\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"woo_consumer_secret\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"woo_api_base\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"empresa_id\" fieldtype=\"i4\"/>"
          "<FIELD attrname=\"local_estoque_id\" fieldtype=\"i4\"/>"
          "<FIELD attrname=\"type_stock\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "<FIELD attrname=\"tempo_pedido\" fieldtype=\"i4\"/>"
          "<FIELD attrname=\"tempo_produto\" fieldtype=\"i4\"/>"
          "</FIELDS><PARAMS/></METADATA><ROWDATA>"
          "<ROW sgdb=\"FB\" db_host=\"localhost\" db_user=\"SYSDBA\" "
          "db_database=\"C:&#092;ERP&#092;DADOS.FDB\" empresa_id=\"1\" "
          "local_estoque_id=\"1\" type_stock=\"invetariado\" "
          "tempo_pedido=\"10\" tempo_produto=\"30\"/>"
          "</ROWDATA></DATAPACKET>";

    EXPECT_EQ(writeSettingsPacket({ record }), expected);
}

TEST(SettingsPacketWriter, EscapesAndEncodesTextValues)
{
    // CR, LF and tab become character references, so XML attribute normalisation cannot turn them
    // into spaces on reading. Other characters take one byte each, e.g. Á as 0xC1 and € as 0x80.
    // The emoji counts as one character although it is two UTF-16 units.
    const struct {
        QString value;
        QByteArray written;
    } cases[] = {
        { QStringLiteral("<a>&b"), "&lt;a&gt;&amp;b" },
        { QStringLiteral("d'Ávila \"Loja\""), "d&apos;\xC1vila &quot;Loja&quot;" },
        { QStringLiteral("um\r\ndois\ttrês"), "um&#013;&#010;dois&#009;tr\xEAs" },
        { QStringLiteral("\\\\srv\\erp"), "&#092;&#092;srv&#092;erp" },
        { QStringLiteral("São João, ação, café, € 10"),
            "S\xE3o Jo\xE3o, a\xE7\xE3o, caf\xE9, \x80 10" },
        // Outside the code page, or not allowed in XML: one '?' per character.
        { QStringLiteral("Łódź 日本 😀 \x07"),
            "?\xF3"
            "d? ?? ? ?" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const QByteArray packet
            = writeSettingsPacket({ recordWith({ { "db_password", c.value } }) });
        EXPECT_EQ(writtenAttribute(packet, "db_password"), c.written);
    }
}

TEST(SettingsPacketWriter, TableWithoutRecordWritesEmptyRowData)
{
    // With no records, ROWDATA is written self-closed.
    EXPECT_TRUE(writeSettingsPacket({}).endsWith("<PARAMS/></METADATA><ROWDATA/></DATAPACKET>"));
}
