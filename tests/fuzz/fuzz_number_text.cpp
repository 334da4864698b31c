// The number helpers on any text: readings either give a number or the
// documented error, the digits are digits, and a number written with "." as
// separator reads back to itself within the 15 digits written.

#include "exchange/Error.h"
#include "exchange/convert/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkDigits(const QString &text)
{
    const QString digits = GetStrNumber(text);
    check(digits.size() <= text.size());
    for (QChar c : digits)
        check(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Subnormal values and those that round past the largest double are left out:
// 15 digits cannot carry them back.
void checkWrittenReadsBack(double value)
{
    if (!std::isfinite(value) || std::fabs(value) < DBL_MIN || std::fabs(value) > 1e308)
        return;
    const double back = restStrToFloat(floatToText(value, QLatin1Char('.')));
    check(std::fabs(back - value) <= 1e-14 * std::fabs(value));
}

void checkText(const QString &text)
{
    checkDigits(text);
    checkWrittenReadsBack(restStrToFloatOrZero(text));
    try {
        checkWrittenReadsBack(restStrToFloat(text));
    } catch (const Error &error) {
        check(error.message().endsWith(QStringLiteral("is not a valid floating point value")));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    checkText(QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2)));
    return 0;
}
