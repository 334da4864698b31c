/*
 * Tests the conversions between numbers and text: restStrToFloat, restStrToFloatOrZero,
 * GetStrNumber and floatToText. A table of inputs pairs each text with its strict result, or an
 * expected Error, and its lenient result; every case the strict reader rejects reads as zero
 * leniently. Further tests cover which digits count, the rewritten text quoted in the strict
 * error, and the shortest form floatToText writes with either separator.
 */
#include "exchange/Error.h"
#include "exchange/convert/NumberText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One input with its strict result, nullopt when restStrToFloat must throw, and the result of
// restStrToFloatOrZero.
struct Reading {
    const char *text;
    std::optional<double> strict; // nullopt: raises
    double lenient;
};

TEST(NumberText, StoreAmountsReadStrictlyAndLeniently)
{
    // Commas are dropped rather than read as decimal marks, so "1,5" is 15 and "1.234,56" is
    // 1.23456. Surrounding spaces are accepted, but tabs and inner spaces are not. A dangling
    // exponent such as "2e" is ignored, underflow gives 0, and overflow or hex is refused.
    const Reading cases[] = {
        { "12.50", 12.5, 12.5 },
        { "2", 2, 2 },
        { " 3.5 ", 3.5, 3.5 },
        { "1,234.56", 1234.56, 1234.56 },
        { "1,234,567.89", 1234567.89, 0 },
        { "1.234,56", 1.23456, 1.23456 },
        { "1,5", 15, 15 },
        { "10.00", 10, 10 },
        { "-3.25", -3.25, -3.25 },
        { "+4", 4, 4 },
        { ".", 0, 0 },
        { ".5", 0.5, 0.5 },
        { "5.", 5, 5 },
        { "1.5e2", 150, 150 },
        { "1.5E-2", 0.015, 0.015 },
        { "2e", 2, 2 },
        { "2e+", 2, 2 },
        { "1e-400", 0, 0 },
        { "", std::nullopt, 0 },
        { ",", std::nullopt, 0 },
        { "abc", std::nullopt, 0 },
        { "1.2.3", std::nullopt, 0 },
        { "1 2", std::nullopt, 0 },
        { "\t1", std::nullopt, 0 },
        { "1\t", std::nullopt, 0 },
        { "- 1", std::nullopt, 0 },
        { "e5", std::nullopt, 0 },
        { "0x10", std::nullopt, 0 },
        { "1e400", std::nullopt, 0 },
        { "1e99999999999999999999", std::nullopt, 0 },
    };
    for (const Reading &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        if (c.strict)
            EXPECT_DOUBLE_EQ(restStrToFloat(text), *c.strict) << c.text;
        else
            EXPECT_THROW(restStrToFloat(text), Error) << c.text;
        EXPECT_DOUBLE_EQ(restStrToFloatOrZero(text), c.lenient) << c.text;
    }
}

TEST(NumberText, FullWidthDigitsAreNotNumbers)
{
    // Only ASCII digits count, so full-width digits throw in the strict reader and give 0 in the
    // lenient one.
    EXPECT_THROW(restStrToFloat(QStringLiteral("１２")), Error);
    EXPECT_EQ(restStrToFloatOrZero(QStringLiteral("１２")), 0);
}

// The message quotes the text after commas are removed and points are turned into commas. For
// example, "1,2x" becomes "12x" and "1.2.3" becomes "1,2,3".
TEST(NumberText, StrictErrorShowsTheRewrittenText)
{
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        { "1.2.3", "'1,2,3' is not a valid floating point value" },
        { "", "'' is not a valid floating point value" },
        { "1,2x", "'12x' is not a valid floating point value" },
    };
    for (const auto &c : cases) {
        try {
            restStrToFloat(QString::fromLatin1(c.text));
            ADD_FAILURE() << c.text;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QLatin1String(c.message));
        }
    }
}

// GetStrNumber keeps only ASCII digits, in order, and stops at the first NUL, so "12", NUL, "34"
// gives "12".
TEST(NumberText, GetStrNumberKeepsAsciiDigitsUpToNul)
{
    const struct {
        QString text;
        QString digits;
    } cases[] = {
        { QStringLiteral("Rua A, 12 - casa 3"), QStringLiteral("123") },
        { QString(), QString() },
        { QStringLiteral("sem número"), QString() },
        { QStringLiteral("１２3"), QStringLiteral("3") }, // full-width digits skipped
        { QStringLiteral("٣4"), QStringLiteral("4") }, // and Arabic-Indic ones
        { QStringLiteral("12") + QChar(0) + QStringLiteral("34"), QStringLiteral("12") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetStrNumber(c.text), c.digits) << c.text.toStdString();
}

// At most 15 significant digits are kept, so 0.1 + 0.2 prints as 0.3 and 999999999999999.9 rounds
// to 1E15. An exponent with capital E is used from 1E15 up and below 0.0001. Trailing zeros are
// not written, and -0.0 prints as 0.
TEST(NumberText, FloatToTextIsTheShortestGeneralForm)
{
    const struct {
        double value;
        const char *comma;
        const char *point;
    } cases[] = {
        { 17, "17", "17" },
        { 12.5, "12,5", "12.5" },
        { 100, "100", "100" },
        { -0.25, "-0,25", "-0.25" },
        { 0.1 + 0.2, "0,3", "0.3" }, // 15 significant digits at most
        { 1e20, "1E20", "1E20" },
        { 1.5e-7, "1,5E-7", "1.5E-7" },
        { 0.0001, "0,0001", "0.0001" },
        { 0.00001, "1E-5", "1E-5" },
        { 123456789012345, "123456789012345", "123456789012345" },
        { 1e15, "1E15", "1E15" },
        { 999999999999999.9, "1E15", "1E15" },
        { 0.0, "0", "0" },
        { -0.0, "0", "0" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(floatToText(c.value, QLatin1Char(',')), QLatin1String(c.comma)) << c.comma;
        EXPECT_EQ(floatToText(c.value, QLatin1Char('.')), QLatin1String(c.point)) << c.point;
    }
}

} // namespace
