/*
 * Converts a DbValue's variant storage into each requested type. toText is the common fallback:
 * most conversions handle the matching alternatives directly, then parse the text form of any
 * other one. When that text does not parse, they throw an Error built by conversionError. Decimal
 * keeps NUMERIC values exact as integer units and a scale, and its text and double forms both go
 * through digit strings.
 */
#include "exchange/erp/DbValue.h"

#include "exchange/Error.h"
#include "exchange/erp/Windows1252.h"

#include <optional>

namespace {

// Merges the lambdas into one visitor for std::visit; the deduction guide lets a braced list of
// lambdas build it.
template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Multiplies by 10 exponent times, so 0 or any negative exponent gives 1.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// Decimal text with "." or "," as separator, no exponent, no grouping.
std::optional<Decimal> parseDecimal(const QString &text)
{
    // Example: " +1,50 " trims to "+1,50", drops the sign, takes the comma as separator with scale
    // 2 and gives Decimal {150, 2}; "1.234,5" keeps its comma after the point is removed and fails
    // the digit check.
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.startsWith(u'-');
        digits.remove(0, 1);
    }
    qsizetype point = digits.indexOf(u'.');
    if (point < 0)
        point = digits.indexOf(u',');
    int scale = 0;
    if (point >= 0) {
        scale = int(digits.size() - point - 1);
        digits.remove(point, 1);
    }
    // A lone sign gives empty digits; a scale above 18 and digit strings too large for qint64
    // (toLongLong fails) are rejected as well.
    if (digits.isEmpty() || scale > 18)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 units = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Decimal { negative ? -units : units, scale };
}

QString formatDouble(double value, int significantDigits)
{
    return QString::number(value, 'g', significantDigits).replace(u'.', u',');
}

Error conversionError(const QString &text, const char *what)
{
    return Error(QStringLiteral("'%1' não é %2").arg(text, QString::fromUtf8(what)));
}

} // namespace

QString Decimal::toText(QChar separator) const
{
    // The magnitude as unsigned: the most negative units have no positive twin.
    const quint64 magnitude = units < 0 ? 0 - static_cast<quint64>(units) : quint64(units);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        // Padding to scale + 1 keeps at least one integer digit: units 5, scale 3 gives "0005",
        // split into "0" and "005", written "0,005"; units 1200, scale 2 drops the fraction "00"
        // and is written "12".
        digits = digits.rightJustified(scale + 1, u'0');
        QString fraction = digits.right(scale);
        digits.chop(scale);
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        if (!fraction.isEmpty())
            digits += separator + fraction;
    }
    if (units < 0)
        digits.prepend(u'-');
    return digits;
}

double Decimal::toDouble() const
{
    // Through the text, so the double is the nearest one to the exact value.
    return toText(u'.').toDouble();
}

QString DbValue::toText() const
{
    // Float columns are written with 7 significant digits and all other doubles with 15; byte
    // arrays are read as Windows-1252 text.
    return std::visit(
        Overloaded {
            [](std::monostate) { return QString(); },
            [](qint64 v) { return QString::number(v); },
            [](const Decimal &v) { return v.toText(); },
            [this](double v) { return formatDouble(v, m_type == DbType::Float ? 7 : 15); },
            [](const QDate &v) { return v.toString(QStringLiteral("yyyy-MM-dd")); },
            [](const QTime &v) { return v.toString(QStringLiteral("hh:mm:ss")); },
            [](const QDateTime &v) { return v.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); },
            [](const QString &v) { return v; },
            [](const QByteArray &v) { return decodeWindows1252(v); },
            [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
        },
        m_value);
}

qint64 DbValue::toInt() const
{
    if (isNull())
        return 0;
    if (const auto *v = std::get_if<qint64>(&m_value))
        return *v;
    if (const auto *v = std::get_if<bool>(&m_value))
        return *v ? 1 : 0;
    if (const auto *v = std::get_if<Decimal>(&m_value)) {
        if (v->scale <= 0)
            return v->units * powerOfTen(-v->scale);
        // Rounded half away from zero, as the decimal would be written.
        const qint64 divisor = powerOfTen(v->scale);
        // Worked: units -250, scale 2: -250 / 100 = -2, remainder -50 plus half -50 gives -100 /
        // 100 = -1, result -3; units 249 gives 2 + 99 / 100 = 2.
        const qint64 half = v->units < 0 ? -divisor / 2 : divisor / 2;
        return v->units / divisor + (v->units % divisor + half) / divisor;
    }
    if (const auto *v = std::get_if<double>(&m_value))
        return qRound64(*v);
    bool ok = false;
    // Other alternatives parse their text form, so "12,5" from a string, or a date's text, throws
    // Error.
    const qint64 result = toText().trimmed().toLongLong(&ok);
    if (!ok)
        throw conversionError(toText(), "um valor inteiro válido");
    return result;
}

double DbValue::toDouble() const
{
    // The exact-type lambdas win over the generic one. The generic one covers dates, times and
    // text, reads "12,5" as 12.5 after the comma becomes a point, and throws Error for a date's
    // text.
    return std::visit(Overloaded {
                          [](std::monostate) { return 0.0; },
                          [](qint64 v) { return double(v); },
                          [](const Decimal &v) { return v.toDouble(); },
                          [](double v) { return v; },
                          [](bool v) { return v ? 1.0 : 0.0; },
                          [this](const auto &) {
                              bool ok = false;
                              const double result
                                  = toText().trimmed().replace(u',', u'.').toDouble(&ok);
                              if (!ok)
                                  throw conversionError(toText(), "um valor numérico válido");
                              return result;
                          },
                      },
        m_value);
}

Decimal DbValue::toDecimal() const
{
    if (isNull())
        return {};
    if (const auto *v = std::get_if<Decimal>(&m_value))
        return *v;
    if (const auto *v = std::get_if<qint64>(&m_value))
        return Decimal { *v, 0 };
    // Doubles go through 15 significant digits, and a value whose 'g' form has an exponent
    // ("1e+20") fails parseDecimal and throws. Booleans become "True" or "False" and throw too.
    const QString text = std::holds_alternative<double>(m_value)
        ? QString::number(std::get<double>(m_value), 'g', 15)
        : toText();
    const std::optional<Decimal> result = parseDecimal(text);
    if (!result)
        throw conversionError(toText(), "um valor decimal válido");
    return *result;
}

QByteArray DbValue::toBytes() const
{
    if (const auto *v = std::get_if<QByteArray>(&m_value))
        return *v;
    // Any non-blob value is re-encoded from its text form.
    return encodeWindows1252(toText());
}

QDate DbValue::toDate() const
{
    if (isNull())
        return {};
    if (const auto *v = std::get_if<QDate>(&m_value))
        return *v;
    if (const auto *v = std::get_if<QDateTime>(&m_value))
        return v->date();
    const QDate result = QDate::fromString(toText().trimmed(), Qt::ISODate);
    if (!result.isValid())
        throw conversionError(toText(), "uma data válida");
    return result;
}

QDateTime DbValue::toDateTime() const
{
    if (isNull())
        return {};
    if (const auto *v = std::get_if<QDateTime>(&m_value))
        return *v;
    if (const auto *v = std::get_if<QDate>(&m_value))
        return v->startOfDay();
    const QString text = toText().trimmed();
    // The toText timestamp layout is tried first, then ISO text with a "T"; a QDate becomes its
    // start of day.
    QDateTime result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!result.isValid())
        result = QDateTime::fromString(text, Qt::ISODate);
    if (!result.isValid())
        throw conversionError(toText(), "uma data e hora válida");
    return result;
}

bool DbValue::toBool() const
{
    if (isNull())
        throw Error(QStringLiteral("Valor nulo não é um valor lógico válido"));
    if (const auto *v = std::get_if<bool>(&m_value))
        return *v;
    if (const auto *v = std::get_if<qint64>(&m_value))
        return *v != 0;
    // Case and surrounding blanks are ignored. Doubles and decimals go through their text, so 1.0
    // ("1") is true but 1.5 ("1,5") throws.
    const QString text = toText().trimmed().toUpper();
    static const QStringList yes { QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("TRUE"),
        QStringLiteral("1") };
    static const QStringList no { QStringLiteral("N"), QStringLiteral("F"), QStringLiteral("FALSE"),
        QStringLiteral("0") };
    if (yes.contains(text))
        return true;
    if (no.contains(text))
        return false;
    throw conversionError(toText(), "um valor lógico válido");
}
