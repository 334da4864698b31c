#pragma once

#include <QString>

#include <vector>

// A JSON value as the store wrote it: object members keep their order (and
// duplicates), numbers keep their text, so writing the value back gives the
// same members and the same digits ("12.50" stays 12.50, a 25-digit id keeps
// every digit).
class JsonValue {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    JsonValue() = default; // null
    static JsonValue boolean(bool value);
    // A number by its JSON text, which the caller guarantees is valid JSON.
    static JsonValue number(const QString &text);
    static JsonValue number(qint64 value);
    static JsonValue string(const QString &text);
    static JsonValue array();
    static JsonValue object();

    // Parses one JSON value (UTF-8 text; nothing but blanks may follow it).
    // Throws Error saying where the text stops being JSON.
    static JsonValue parse(const QByteArray &utf8);
    static JsonValue parse(const QString &text);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }

    bool toBool() const { return m_bool; }
    // A string's text, or a number's text as written.
    const QString &text() const { return m_text; }

    // Elements of an array, members of an object.
    qsizetype size() const { return qsizetype(m_values.size()); }
    const JsonValue &at(qsizetype i) const { return m_values[size_t(i)]; }
    const QString &nameAt(qsizetype i) const { return m_names[size_t(i)]; }
    // The first member of that name, or nullptr.
    const JsonValue *member(const QString &name) const;

    void append(JsonValue element);
    void insert(const QString &name, JsonValue value); // a member after the others

private:
    explicit JsonValue(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    QString m_text;
    std::vector<QString> m_names; // object members only, parallel to m_values
    std::vector<JsonValue> m_values;
};
