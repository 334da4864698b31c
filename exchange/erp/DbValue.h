#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>

#include <variant>

// Declared type of a result column, from the statement's metadata.
enum class DbType {
    SmallInt,
    Integer,
    BigInt,
    Numeric, // scaled NUMERIC/DECIMAL: exact, never through a double
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    Char, // fixed length, kept padded
    VarChar,
    TextBlob,
    BinaryBlob,
    Boolean,
};

// An exact decimal: units / 10^scale (scale = digits after the point).
struct Decimal
{
    qint64 units = 0;
    int scale = 0;

    // Digits with the given separator, no grouping, "-" when negative,
    // trailing zeros and a bare separator dropped; zero is "0".
    QString toText(QChar separator = QLatin1Char(',')) const;
    double toDouble() const;
    bool operator==(const Decimal &o) const = default;
};
Q_DECLARE_METATYPE(Decimal)

struct DbField
{
    QString name; // alias as the statement names it (upper case unless quoted)
    DbType type = DbType::VarChar;
    int length = 0; // characters for text columns
    int scale = 0;  // digits after the point for Numeric
};

// One column value of one row. Text is decoded from Windows-1252.
class DbValue
{
public:
    using Storage = std::variant<std::monostate, qint64, Decimal, double, QDate, QTime, QDateTime,
                                 QString, QByteArray, bool>;

    DbValue() = default;
    DbValue(DbType type, Storage value)
        : m_type(type)
        , m_value(std::move(value))
    {
    }

    DbType type() const { return m_type; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    const Storage &storage() const { return m_value; }

    // Text form: integers in decimal, decimals and floats with a comma separator
    // (trailing zeros dropped), dates as yyyy-MM-dd, timestamps as
    // yyyy-MM-dd hh:mm:ss, blobs as their text; null is the empty text.
    QString toText() const;
    qint64 toInt() const;     // null is 0; text must hold an integer, else Error
    double toDouble() const;  // null is 0
    Decimal toDecimal() const; // null is 0
    QByteArray toBytes() const; // blob bytes; text as Windows-1252 bytes
    QDate toDate() const;
    QDateTime toDateTime() const;
    bool toBool() const; // null is an Error

private:
    DbType m_type = DbType::VarChar;
    Storage m_value;
};
