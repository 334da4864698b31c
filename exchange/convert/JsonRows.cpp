/*
 * Turns a parsed store answer into table rows. Each object becomes one row whose declared fields
 * take the text of same-named members, each value rendered as a text field shows it. Numbers are
 * read through a double and written in the workstation's notation, except long integer texts,
 * which keep their digits.
 */
#include "exchange/convert/JsonRows.h"

#include "exchange/convert/JsonText.h"
#include "exchange/convert/NumberText.h"

#include <charconv>
#include <string>

namespace {

// Longest integer text still read through a double; longer ones (ids, EANs)
// keep their digits.
constexpr qsizetype MaxIntegerReadAsFloat = 11;

bool isIntegerText(const QString &json)
{
    return !json.contains(QLatin1Char('.'))
        && !json.contains(QLatin1Char('e'), Qt::CaseInsensitive);
}

QString numberText(const QString &json)
{
    // A 12-character integer such as "789012345678" is returned as written; "12.50" is read by
    // from_chars as 12.5 and written by floatToText with ',' as separator.
    if (json.size() > MaxIntegerReadAsFloat && isIntegerText(json))
        return json;
    const std::string text = json.toStdString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return floatToText(value, QLatin1Char(','));
}

QStringList rowValues(const JsonValue &element, const MemTable &table)
{
    const qsizetype count = table.fields().size();
    QStringList values(count, QString());
    QVector<bool> taken(count, false);
    // An element that is not an object, such as a number inside the array, still yields a row,
    // with every field empty.
    if (!element.isObject())
        return values;
    for (qsizetype i = 0; i < element.size(); ++i) {
        const int col = table.fieldIndex(element.nameAt(i));
        if (col < 0 || taken[col])
            continue; // undeclared, or a repeated name: the first one counts
        taken[col] = true;
        values[col] = jsonFieldText(element.at(i));
    }
    return values;
}

} // namespace

QString jsonFieldText(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        return {};
    case JsonValue::Kind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case JsonValue::Kind::Number:
        return numberText(value.text());
    case JsonValue::Kind::String:
        return value.text();
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object:
        return jsonText(value);
    }
    return {};
}

void jsonToRows(MemTable &table, const JsonValue &value)
{
    // close() then create(), so the table opens with its declared fields even when it was closed,
    // and every old row goes.
    table.close();
    table.create();
    if (value.isArray()) {
        for (qsizetype i = 0; i < value.size(); ++i)
            table.appendRow(rowValues(value.at(i), table));
    } else if (value.isObject()) {
        table.appendRow(rowValues(value, table));
    }
    table.first();
}

void answerToRows(MemTable &table, const QString &content)
{
    if (content.isEmpty()) {
        table.close();
        return;
    }
    jsonToRows(table, JsonValue::parse(content));
}
