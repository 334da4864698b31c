#include "exchange/convert/NumberText.h"

#include "exchange/Error.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Appends the run of ASCII digits starting at i to out; returns its length.
qsizetype takeDigits(QStringView s, qsizetype &i, std::string &out)
{
    const qsizetype start = i;
    for (; i < s.size() && isDigit(s[i]); ++i)
        out += char(s[i].unicode());
    return i - start;
}

void skipBlanks(QStringView s, qsizetype &i)
{
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
}

// An exponent too long to read is beyond any double either way.
constexpr qint64 ExponentLimit = 1'000'000'000;

// Whether a mantissa ("123.45", "0.001") times 10^exponent lies below the
// range of a double, as opposed to above it.
bool isBelowRange(const std::string &mantissa, qint64 exponent)
{
    const size_t point = mantissa.find('.');
    const size_t firstNonZero = mantissa.find_first_not_of("0.");
    if (firstNonZero == std::string::npos)
        return true;
    const qint64 position
        = firstNonZero < point ? qint64(point - firstNonZero) : -qint64(firstNonZero - point - 1);
    return position + exponent < 0;
}

qint64 readExponent(const std::string &text)
{
    if (text.find_first_of("0123456789") == std::string::npos)
        return 0; // "1e" reads as 1
    const bool negative = text[0] == '-';
    const char *first = text.data() + (text[0] == '+' ? 1 : 0);
    qint64 exponent = 0;
    if (std::from_chars(first, text.data() + text.size(), exponent).ec != std::errc())
        return negative ? -ExponentLimit : ExponentLimit;
    return std::clamp(exponent, -ExponentLimit, ExponentLimit);
}

// A number text taken apart: sign, digits with a "." for the separator, and
// the exponent's sign and digits (either possibly empty).
struct NumberParts {
    bool negative = false;
    std::string mantissa = "0"; // the leading "0" makes a lone separator read as zero
    std::string exponent;
};

// Accepts exactly: blanks, an optional sign, digits, optionally "," and
// digits (at least one digit or the comma), optionally E or e with an
// optional sign and possibly no digits, blanks.
std::optional<NumberParts> scanCommaNumber(QStringView s)
{
    NumberParts parts;
    qsizetype i = 0;
    skipBlanks(s, i);
    parts.negative = i < s.size() && s[i] == QLatin1Char('-');
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        ++i;
    qsizetype length = takeDigits(s, i, parts.mantissa);
    parts.mantissa += '.';
    if (i < s.size() && s[i] == QLatin1Char(',')) {
        ++i;
        length += 1 + takeDigits(s, i, parts.mantissa);
    }
    if (length == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
            parts.exponent += char(s[i++].unicode());
        takeDigits(s, i, parts.exponent);
    }
    skipBlanks(s, i);
    if (i != s.size())
        return std::nullopt;
    return parts;
}

// Above the range of a double is unreadable; below it reads as 0.
std::optional<double> toDouble(const NumberParts &parts)
{
    const qint64 exponent = readExponent(parts.exponent);
    const std::string text = parts.mantissa + 'e' + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (!isBelowRange(parts.mantissa, exponent))
            return std::nullopt;
        value = 0;
    }
    return parts.negative ? -value : value;
}

std::optional<double> readCommaNumber(QStringView s)
{
    const std::optional<NumberParts> parts = scanCommaNumber(s);
    return parts ? toDouble(*parts) : std::nullopt;
}

} // namespace

double restStrToFloat(const QString &value)
{
    QString text = value;
    text.remove(QLatin1Char(','));
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::optional<double> number = readCommaNumber(text);
    if (!number)
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *number;
}

double restStrToFloatOrZero(const QString &value)
{
    QString text = value;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text.remove(comma, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text[point] = QLatin1Char(',');
    return readCommaNumber(text).value_or(0.0);
}

QString GetStrNumber(const QString &s)
{
    QString digits;
    for (QChar c : s) {
        if (c.isNull())
            break;
        if (isDigit(c))
            digits += c;
    }
    return digits;
}

QString floatToText(double value, QChar decimalSeparator)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    char buffer[32];
    const auto end
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    // to_chars writes "1.5e-07", "1e+20", "inf"; the form wanted is "1,5E-7",
    // "1E20", "INF".
    QString text = QString::fromLatin1(buffer, end - buffer).toUpper();
    text.replace(QLatin1Char('.'), decimalSeparator);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        const bool negative = text[e + 1] == QLatin1Char('-');
        const int exponent = text.mid(e + 2).toInt();
        text.truncate(e + 1);
        text += (negative ? QStringLiteral("-") : QString()) + QString::number(exponent);
    }
    return text;
}
