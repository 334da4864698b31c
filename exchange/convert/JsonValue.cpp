/*
 * Builds a JsonValue tree from UTF-8 text by running nlohmann's SAX parser with a TreeBuilder that
 * turns each event into a node. Containers wait on a stack while they fill and join their parent
 * when they close. Object member names wait on a second stack until their value arrives. Float
 * numbers keep the text the parser saw, and parse errors and excess nesting throw Error.
 */
#include "exchange/convert/JsonValue.h"

#include "exchange/Error.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

// Deeper nesting than any store answer has; the limit keeps writing and
// destroying a hostile answer from exhausting the stack.
constexpr size_t MaxDepth = 512;

QString fromUtf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Builds the tree from nlohmann's SAX events, keeping the raw number text that
// its own DOM would lose.
class TreeBuilder {
public:
    using json = nlohmann::json;

    bool null() { return add(JsonValue()); }
    bool boolean(bool value) { return add(JsonValue::boolean(value)); }
    // Integers arrive as values only; written back they read as in the text.
    bool number_integer(json::number_integer_t value) { return add(JsonValue::number(value)); }
    bool number_unsigned(json::number_unsigned_t value)
    {
        // As with number_integer, the digits are rebuilt from the value.
        return add(JsonValue::number(QString::number(value)));
    }
    // The second argument is the number's raw text, so "12.50" keeps its trailing zero and "1E20"
    // its exponent form.
    bool number_float(json::number_float_t, const json::string_t &text)
    {
        return add(JsonValue::number(fromUtf8(text)));
    }
    bool string(json::string_t &value) { return add(JsonValue::string(fromUtf8(value))); }
    bool binary(json::binary_t &) { return false; } // JSON text has no binary values
    bool key(json::string_t &name)
    {
        // Keys stack up so a nested object's names do not replace the name its parent still waits
        // to use: in {"a":{"b":1}}, "a" stays under "b" until the inner object closes.
        m_keys.push_back(fromUtf8(name));
        return true;
    }
    bool start_object(size_t) { return open(JsonValue::object()); }
    bool start_array(size_t) { return open(JsonValue::array()); }
    bool end_object() { return closeLast(); }
    bool end_array() { return closeLast(); }
    bool parse_error(size_t position, const std::string &, const nlohmann::detail::exception &e)
    {
        // Throwing carries the position and the library's message out to the caller of parse().
        throw Error(QStringLiteral("Texto JSON inválido na posição %1: %2")
                        .arg(position)
                        .arg(QString::fromUtf8(e.what())));
    }

    JsonValue take() { return std::move(m_root); }

private:
    bool open(JsonValue container)
    {
        // Checked before pushing, so at most 512 containers are open at once, and the 513th nested
        // opening throws.
        if (m_open.size() >= MaxDepth)
            throw Error(
                QStringLiteral("Texto JSON com mais de %1 níveis aninhados.").arg(MaxDepth));
        m_open.push_back(std::move(container));
        return true;
    }

    bool closeLast()
    {
        // The finished container leaves the stack before add(), so it goes into its parent, or
        // becomes the root, rather than into itself.
        JsonValue done = std::move(m_open.back());
        m_open.pop_back();
        return add(std::move(done));
    }

    bool add(JsonValue value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
        } else if (m_open.back().isObject()) {
            m_open.back().insert(m_keys.back(), std::move(value));
            m_keys.pop_back();
        } else {
            m_open.back().append(std::move(value));
        }
        return true;
    }

    std::vector<JsonValue> m_open; // containers still being filled, outermost first
    std::vector<QString> m_keys; // pending member names of the open objects
    JsonValue m_root;
};

} // namespace

JsonValue JsonValue::boolean(bool value)
{
    JsonValue v(Kind::Boolean);
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::number(const QString &text)
{
    JsonValue v(Kind::Number);
    v.m_text = text;
    return v;
}

JsonValue JsonValue::number(qint64 value)
{
    return number(QString::number(value));
}

JsonValue JsonValue::string(const QString &text)
{
    JsonValue v(Kind::String);
    v.m_text = text;
    return v;
}

JsonValue JsonValue::array()
{
    return JsonValue(Kind::Array);
}

JsonValue JsonValue::object()
{
    return JsonValue(Kind::Object);
}

JsonValue JsonValue::parse(const QByteArray &utf8)
{
    TreeBuilder builder;
    // sax_parse answers false when a handler answers false, as binary() does.
    if (!nlohmann::json::sax_parse(utf8.constBegin(), utf8.constEnd(), &builder))
        throw Error(QStringLiteral("Texto JSON inválido."));
    return builder.take();
}

JsonValue JsonValue::parse(const QString &text)
{
    return parse(text.toUtf8());
}

const JsonValue *JsonValue::member(const QString &name) const
{
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name)
            return &m_values[i];
    }
    return nullptr;
}

void JsonValue::append(JsonValue element)
{
    m_values.push_back(std::move(element));
}

void JsonValue::insert(const QString &name, JsonValue value)
{
    m_names.push_back(name);
    m_values.push_back(std::move(value));
}
