/*
 * Turns the current row of an ERP query into a JSON object and fills a table from JSON array text.
 * It also reads a file whole for its MD5 digest or its Base64 text. For each field of the row,
 * memberName gives the key and memberValue picks the JSON kind from the field's database type.
 */
#include "exchange/uUtil.h"

#include "exchange/Error.h"
#include "exchange/FbQuery.h"
#include "exchange/JsonRows.h"
#include "exchange/JsonText.h"
#include "exchange/MemTable.h"
#include "exchange/NumberText.h"

#include <QCryptographicHash>
#include <QFile>

#include <cmath>

namespace {

// Only A-Z: the ERP's names are ASCII, and other letters stay as they are.
QString memberName(const QString &fieldName)
{
    // Each upper-case ASCII letter moves up by 'a' - 'A' (32), so "PES_ID" becomes "pes_id";
    // digits, '_' and accented letters keep their code.
    QString name = fieldName;
    for (QChar &c : name) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return name;
}

JsonValue floatValue(double value)
{
    if (!std::isfinite(value))
        return JsonValue(); // JSON has no NaN or infinity
    // The '.' separator gives JSON's decimal point, whatever separator the field's own text uses.
    return JsonValue::number(floatToText(value, QLatin1Char('.')));
}

JsonValue memberValue(const DbValue &value)
{
    switch (value.type()) {
    case DbType::Integer:
    case DbType::BigInt:
        return JsonValue::number(qint64(qint32(value.toInt())));
    case DbType::Boolean:
        return JsonValue::boolean(value.toBool());
    case DbType::Float:
    case DbType::Double:
        return floatValue(value.toDouble());
    case DbType::Date:
        // A null date gives JSON null here rather than a formatted empty date.
        if (value.isNull())
            return JsonValue();
        return JsonValue::string(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case DbType::Timestamp:
        if (value.isNull())
            return JsonValue();
        return JsonValue::string(
            value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    default:
        return JsonValue::string(value.toText());
    }
}

} // namespace

JsonValue rowDataSetToJson(const FbQuery &row)
{
    JsonValue object = JsonValue::object();
    const QVector<DbField> &fields = row.fields();
    for (int i = 0; i < fields.size(); ++i)
        object.insert(memberName(fields[i].name), memberValue(row.value(i)));
    return object;
}

QString rowDataSetToJsonText(const FbQuery &row)
{
    return jsonText(rowDataSetToJson(row));
}

void JsonToDataset(MemTable &aDataset, const QString &aJSON)
{
    // Returns before parsing, so empty text neither throws nor clears the table.
    if (aJSON.isEmpty())
        return;
    const JsonValue value = JsonValue::parse(aJSON);
    // A JSON object or scalar is refused with a message that names the table.
    if (!value.isArray())
        throw Error(
            QStringLiteral("%1: o texto JSON recebido não é uma lista.").arg(aDataset.name()));
    jsonToRows(aDataset, value);
}

QString MD5(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                        .arg(FileName, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData reads the open file to its end and returns false on a read failure.
    if (!hash.addData(&file))
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                        .arg(FileName, file.errorString()));
    // The sixteen digest bytes give 32 hex digits, upper-cased.
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

QString Base64_Encoding(const QString &FileName)
{
    // Standard Base64 text always has a length that is a multiple of four, so no encoded file can
    // equal this five-letter marker.
    const QString failed = QStringLiteral("Error");
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return failed;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || file.error() != QFileDevice::NoError)
        return failed;
    return QString::fromLatin1(bytes.toBase64());
}
