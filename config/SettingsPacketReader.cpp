/*
 * Turns a settings file's bytes into records: decodePacket picks the text encoding, then
 * PacketReader walks the DATAPACKET element, notes which settings fields FIELDS declares, collects
 * the CHANGE_LOG numbers and keeps each ROW's raw attributes. ROWs become PacketRows only after
 * the whole document is read, so a FIELDS list placed after ROWDATA still applies to them;
 * latestVersions then merges the versions. Every problem ends in fail, which throws Error naming
 * the file.
 */
#include "config/SettingsPacketReader.h"

#include "config/SettingsChangeLog.h"
#include "exchange/Error.h"
#include "exchange/erp/Windows1252.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <limits>

namespace {

// The packet itself names no encoding; honour one that a hand-edited file
// declares, since an editor would have saved it so.
QString decodePacket(const QByteArray &bytes)
{
    // The BOM is tested first, so a UTF-8 BOM overrides a declared encoding; its three bytes are
    // dropped before decoding.
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(bytes.mid(utf8Bom.size()));
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']*)["'])"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the ASCII declaration is readable whatever the
    // file's real encoding.
    const QString head = QString::fromLatin1(bytes.left(200));
    const QString encoding = declaration.match(head).captured(1).toLower();
    if (encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    if (encoding == QLatin1String("iso-8859-1") || encoding == QLatin1String("latin1"))
        return QString::fromLatin1(bytes);
    // No declaration, or one not listed above, falls back to Windows-1252, the encoding the writer
    // produces.
    return decodeWindows1252(bytes);
}

bool knownFieldType(const QString &type)
{
    static const QStringList known {
        QStringLiteral("string"),
        QStringLiteral("string.uni"),
        QStringLiteral("i1"),
        QStringLiteral("i2"),
        QStringLiteral("i4"),
        QStringLiteral("i8"),
        QStringLiteral("ui1"),
        QStringLiteral("ui2"),
        QStringLiteral("ui4"),
        QStringLiteral("ui8"),
        QStringLiteral("r8"),
        QStringLiteral("fixed"),
    };
    // Compared case-insensitively, so "I4" is accepted like "i4".
    return known.contains(type, Qt::CaseInsensitive);
}

class PacketReader {
public:
    PacketReader(const QByteArray &bytes, const QString &fileName)
        : m_xml(decodePacket(bytes))
        , m_fileName(fileName)
        , m_declared(settingsFieldNames().size(), false)
    {
    }

    QVector<SettingsRecord> read()
    {
        readRoot();
        if (!m_sawMetadata)
            fail(QStringLiteral("falta a descrição dos campos (elemento METADATA)"));
        if (!m_sawFields)
            fail(QStringLiteral("falta a lista de campos (elemento FIELDS)"));
        QVector<PacketRow> rows;
        for (const QXmlStreamAttributes &attributes : m_rows)
            rows.append(packetRow(attributes));
        // Rows are passed in document order, which is the order the change log's row numbers count
        // from 1.
        return latestVersions(rows, m_changeLog);
    }

private:
    [[noreturn]] void fail(const QString &detail) const
    {
        throw Error(
            QStringLiteral("Arquivo de configurações inválido (%1): %2.").arg(m_fileName, detail));
    }

    void failIfMalformed() const
    {
        if (!m_xml.hasError())
            return;
        QString reason = m_xml.errorString();
        // The message template adds its own full stop, so a trailing one from the parser would
        // give two.
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        fail(QStringLiteral(
            "o conteúdo não é XML válido ou está incompleto (linha %1, coluna %2: %3)")
                 .arg(QString::number(m_xml.lineNumber()), QString::number(m_xml.columnNumber()),
                     reason));
    }

    void readRoot()
    {
        const bool hasRoot = m_xml.readNextStartElement();
        // Checked before the root test because a parse error also makes readNextStartElement
        // return false, which would otherwise be reported as a missing DATAPACKET.
        failIfMalformed();
        if (!hasRoot || m_xml.name() != QLatin1String("DATAPACKET"))
            fail(
                QStringLiteral("o arquivo não é um pacote de dados (falta o elemento DATAPACKET)"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("METADATA"))
                readMetadata();
            else if (m_xml.name() == QLatin1String("ROWDATA"))
                readRowData();
            else
                m_xml.skipCurrentElement();
        }
        // Whatever follows the packet must still be well-formed.
        while (!m_xml.atEnd())
            m_xml.readNext();
        // Catches malformed text after the packet and any error met inside the loop, which ends
        // that loop early.
        failIfMalformed();
    }

    void readMetadata()
    {
        m_sawMetadata = true;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("FIELDS")) {
                readFields();
            } else {
                if (m_xml.name() == QLatin1String("PARAMS"))
                    readChangeLog(m_xml.attributes().value(QLatin1String("CHANGE_LOG")));
                m_xml.skipCurrentElement();
            }
        }
    }

    void readFields()
    {
        m_sawFields = true;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("FIELD"))
                declareField(m_xml.attributes());
            // Also skips a FIELD's children, leaving the reader at the element's end so the next
            // call finds its sibling.
            m_xml.skipCurrentElement();
        }
    }

    // Fields of other names are not settings: they are left out.
    void declareField(const QXmlStreamAttributes &attributes)
    {
        const QString name = attributes.value(QLatin1String("attrname")).toString();
        const int index = settingsFieldIndex(name);
        // Unknown names return before the type check, so their type is never validated.
        if (index < 0)
            return;
        const QString type = attributes.value(QLatin1String("fieldtype")).toString();
        if (!knownFieldType(type))
            fail(QStringLiteral("campo %1 com tipo desconhecido \"%2\"").arg(name, type));
        m_declared[index] = true;
    }

    // A damaged log loses only its unreadable tail: modifications it no longer
    // lists are still found by their RowState.
    void readChangeLog(QStringView text)
    {
        // simplified collapses runs of whitespace. Example: "3 0 8 x 5" appends 3, 0 and 8 and
        // stops at x.
        const QStringList numbers
            = text.toString().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &number : numbers) {
            bool ok = false;
            const int value = number.toInt(&ok);
            if (!ok)
                break;
            m_changeLog.append(value);
        }
    }

    void readRowData()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("ROW"))
                m_rows.append(m_xml.attributes());
            m_xml.skipCurrentElement();
        }
    }

    PacketRow packetRow(const QXmlStreamAttributes &attributes) const
    {
        // A missing or non-numeric RowState reads as 0 through toInt.
        PacketRow row { nullSettingsRecord(), attributes.value(QLatin1String("RowState")).toInt() };
        const QStringList &names = settingsFieldNames();
        for (int i = 0; i < names.size(); ++i) {
            // A value is taken only when FIELDS declared the field; otherwise it stays null even
            // if the ROW carries the attribute.
            if (m_declared[i] && attributes.hasAttribute(names[i]))
                row.values[i] = value(i, attributes.value(names[i]).toString());
        }
        return row;
    }

    // Empty text is stored as null: readers see no difference.
    QVariant value(int field, const QString &text) const
    {
        if (!isIntegerSettingsField(field))
            return text.isEmpty() ? QVariant() : QVariant(text);
        // Integer text is trimmed, so " 42 " reads as 42 and a blank value as null.
        const QString digits = text.trimmed();
        if (digits.isEmpty())
            return {};
        bool ok = false;
        const qlonglong number = digits.toLongLong(&ok);
        const QString &name = settingsFieldNames()[field];
        if (!ok)
            fail(QStringLiteral("campo %1 com valor não numérico \"%2\"").arg(name, text));
        // Parsed as 64-bit first so the range can be tested. Example: "3000000000" parses but
        // exceeds 2147483647 and fails.
        if (number < std::numeric_limits<qint32>::min()
            || number > std::numeric_limits<qint32>::max())
            fail(QStringLiteral("campo %1 com valor fora da faixa de um número inteiro \"%2\"")
                     .arg(name, text));
        return qint32(number);
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
    // One flag per settings field, in settingsFieldNames order, set when FIELDS declares it.
    QVector<bool> m_declared;
    bool m_sawMetadata = false;
    bool m_sawFields = false;
    QVector<int> m_changeLog;
    QVector<QXmlStreamAttributes> m_rows;
};

} // namespace

QVector<SettingsRecord> readSettingsPacket(const QByteArray &bytes, const QString &fileName)
{
    return PacketReader(bytes, fileName).read();
}
