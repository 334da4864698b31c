/*
 * Writes a JsonValue back as compact JSON by walking its tree. Containers call appendJsonText for
 * each element, numbers go out as the text they were parsed from, and strings are quoted with
 * escapes. Object members are written in stored order, repeated names included.
 */
#include "exchange/convert/JsonText.h"

namespace {

void appendQuoted(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    // Iterates UTF-16 units, so each half of a surrogate pair is copied unchanged.
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '/':
            out += QLatin1String("\\/");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            // A raw control character makes the store refuse the whole body.
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

void appendContainer(QString &out, const JsonValue &value)
{
    // Arrays and objects share one loop; only objects write a quoted name and ':' before each
    // value.
    const bool object = value.isObject();
    out += QLatin1Char(object ? '{' : '[');
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A comma goes before every element but the first, so an empty container writes just "{}"
        // or "[]".
        if (i > 0)
            out += QLatin1Char(',');
        if (object) {
            appendQuoted(out, value.nameAt(i));
            out += QLatin1Char(':');
        }
        appendJsonText(out, value.at(i));
    }
    out += QLatin1Char(object ? '}' : ']');
}

} // namespace

void appendJsonText(QString &out, const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null:
        out += QLatin1String("null");
        break;
    case JsonValue::Kind::Boolean:
        out += QLatin1String(value.toBool() ? "true" : "false");
        break;
    case JsonValue::Kind::Number:
        // The number's text as parsed, so "12.50" is written as 12.50, not 12.5.
        out += value.text();
        break;
    case JsonValue::Kind::String:
        appendQuoted(out, value.text());
        break;
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object:
        appendContainer(out, value);
        break;
    }
}

QString jsonText(const JsonValue &value)
{
    QString out;
    appendJsonText(out, value);
    return out;
}

QString jsonQuoted(const QString &text)
{
    QString out;
    appendQuoted(out, text);
    return out;
}
