#include "exchange/erp/RowJson.h"

#include "exchange/convert/JsonText.h"
#include "exchange/convert/NumberText.h"
#include "exchange/erp/FbQuery.h"

#include <cmath>

namespace {

// Only A-Z: the ERP's names are ASCII, and other letters stay as they are.
QString memberName(const QString &fieldName)
{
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
    case DbType::Numeric:
        // Every store reads "." right; a comma only where the store's own
        // separator is the comma, and ten to a hundred times too much elsewhere.
        if (value.isNull())
            return JsonValue::string(QString());
        return JsonValue::string(value.toDecimal().toText(QLatin1Char('.')));
    case DbType::Date:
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
