/*
 * Serialises records into the settings packet and encodes it as Windows-1252: a fixed header, a
 * FIELDS list from settingsFieldNames with i4 for integer fields and string of width 255 for the
 * rest, an empty PARAMS and one ROW per record. A null field is left out of its ROW, which the
 * reader turns back into null, so nulls and empty text read back the same.
 */
#include "config/SettingsPacketWriter.h"

#include "exchange/erp/Windows1252.h"

namespace {

// Line breaks, tabs and backslashes are written as references too, so that
// the value survives any reader's attribute normalisation unchanged.
QString escaped(const QString &value)
{
    QString out;
    // The output is at least as long as the input, since each character becomes one or more.
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '\'':
            out += QStringLiteral("&apos;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\r':
            out += QStringLiteral("&#013;");
            break;
        case '\n':
            out += QStringLiteral("&#010;");
            break;
        case '\t':
            out += QStringLiteral("&#009;");
            break;
        case '\\':
            out += QStringLiteral("&#092;");
            break;
        default:
            // Other control characters cannot stand in XML at all.
            out += c.unicode() < 0x20 ? QChar(u'?') : c;
        }
    }
    return out;
}

QString fieldList()
{
    QString out = QStringLiteral("<FIELDS>");
    const QStringList &names = settingsFieldNames();
    for (int i = 0; i < names.size(); ++i) {
        out += QStringLiteral("<FIELD attrname=\"") + names[i] + QStringLiteral("\" fieldtype=\"");
        out += isIntegerSettingsField(i) ? QStringLiteral("i4\"/>")
                                         : QStringLiteral("string\" WIDTH=\"255\"/>");
    }
    return out + QStringLiteral("</FIELDS>");
}

QString row(const SettingsRecord &record)
{
    QString out = QStringLiteral("<ROW");
    const QStringList &names = settingsFieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // value() gives a null QVariant past a record's end, so a short record simply omits the
        // missing fields.
        const QVariant &value = record.value(i);
        if (value.isNull())
            continue;
        // Integer fields are written as decimal digits, which need no escaping.
        const QString text = isIntegerSettingsField(i) ? QString::number(value.toInt())
                                                       : escaped(value.toString());
        out += QLatin1Char(' ') + names[i] + QStringLiteral("=\"") + text + QLatin1Char('"');
    }
    return out + QStringLiteral("/>");
}

QString rowData(const QVector<SettingsRecord> &records)
{
    // An empty list gives the self-closed element, which the reader parses as zero rows.
    if (records.isEmpty())
        return QStringLiteral("<ROWDATA/>");
    QString out = QStringLiteral("<ROWDATA>");
    for (const SettingsRecord &record : records)
        out += row(record);
    return out + QStringLiteral("</ROWDATA>");
}

} // namespace

QByteArray writeSettingsPacket(const QVector<SettingsRecord> &records)
{
    const QString packet = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>  ")
        + QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA>") + fieldList()
        + QStringLiteral("<PARAMS/></METADATA>") + rowData(records)
        + QStringLiteral("</DATAPACKET>");
    return encodeWindows1252(packet);
}
