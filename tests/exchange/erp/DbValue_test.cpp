/*
 * Tests Decimal, an unscaled integer with a count of decimal places, and DbValue, a typed database
 * value with text and number conversions. Decimal text uses a comma by default, trims trailing
 * zeros and drops a bare separator. The DbValue tests cover null, the text form of each type, when
 * conversion from text throws, and rounding to an integer.
 */
#include "exchange/Error.h"
#include "exchange/erp/DbValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Pairs an unscaled value and scale with the expected text, e.g. { 9999, 2 } is 99.99 and reads
// "99,99".
struct DecimalText {
    Decimal value;
    const char *text;
};

class DecimalToText : public ::testing::TestWithParam<DecimalText> { };

TEST_P(DecimalToText, DropsTrailingZerosAndBareSeparator)
{
    EXPECT_EQ(GetParam().value.toText(), QString::fromUtf8(GetParam().text));
}

// The last case is the smallest qint64, whose magnitude has no positive qint64 to hold it, yet its
// full digits must come out.
INSTANTIATE_TEST_SUITE_P(Cases, DecimalToText,
    ::testing::Values(DecimalText { { 9999, 2 }, "99,99" }, DecimalText { { 10500000, 6 }, "10,5" },
        DecimalText { { 5000000, 6 }, "5" }, DecimalText { { 0, 6 }, "0" },
        DecimalText { { -1250, 2 }, "-12,5" }, DecimalText { { -5, 2 }, "-0,05" },
        DecimalText { { 42, 0 }, "42" },
        DecimalText { { std::numeric_limits<qint64>::min(), 0 }, "-9223372036854775808" }));

TEST(Decimal, TextWithAnotherSeparatorAndAsDouble)
{
    // 1234567 at scale 3 is 1234.567; toText takes another separator when asked.
    const Decimal price { 1234567, 3 };
    EXPECT_EQ(price.toText(u'.'), QStringLiteral("1234.567"));
    EXPECT_EQ(price.toDouble(), 1234.567);
    EXPECT_EQ((Decimal { 1, 1 }).toDouble(), 0.1);
}

// A null reads as empty text and as zero in every numeric form, but toBool throws rather than
// picking a truth value.
TEST(DbValue, NullReadsAsEmptyAndZeroButNotAsBoolean)
{
    const DbValue null(DbType::Numeric, std::monostate());
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.toText(), QString());
    EXPECT_EQ(null.toInt(), 0);
    EXPECT_EQ(null.toDouble(), 0.0);
    EXPECT_EQ(null.toDecimal(), Decimal());
    EXPECT_THROW(null.toBool(), Error);
}

TEST(DbValue, TextForms)
{
    // Dates use year-month-day with hyphens, and timestamps add the time after a space,
    // zero-padded.
    EXPECT_EQ(DbValue(DbType::Numeric, Decimal { 3333, 3 }).toText(), QStringLiteral("3,333"));
    EXPECT_EQ(DbValue(DbType::Double, 2.5).toText(), QStringLiteral("2,5"));
    EXPECT_EQ(DbValue(DbType::Double, 0.1 + 0.2).toText(), QStringLiteral("0,3"));
    EXPECT_EQ(DbValue(DbType::Date, QDate(2024, 2, 29)).toText(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(DbValue(DbType::Timestamp, QDateTime(QDate(2024, 2, 29), QTime(8, 5, 3))).toText(),
        QStringLiteral("2024-02-29 08:05:03"));
    EXPECT_EQ(
        DbValue(DbType::BinaryBlob, QByteArray("a\xe7\xe3o")).toText(), QStringLiteral("ação"));
}

TEST(DbValue, TextConvertsToNumbersOrFails)
{
    // Text is trimmed and accepts either a comma or a point as the decimal mark, while trailing
    // letters, letters alone or two points throw.
    EXPECT_EQ(DbValue(DbType::VarChar, QStringLiteral(" 42 ")).toInt(), 42);
    EXPECT_EQ(DbValue(DbType::VarChar, QStringLiteral("10,5")).toDouble(), 10.5);
    EXPECT_EQ(DbValue(DbType::VarChar, QStringLiteral("-3.25")).toDecimal(), (Decimal { -325, 2 }));
    EXPECT_THROW(DbValue(DbType::VarChar, QStringLiteral("12a")).toInt(), Error);
    EXPECT_THROW(DbValue(DbType::VarChar, QStringLiteral("abc")).toDouble(), Error);
    EXPECT_THROW(DbValue(DbType::VarChar, QStringLiteral("1.2.3")).toDecimal(), Error);
}

TEST(DbValue, DecimalToIntegerRoundsHalfAwayFromZero)
{
    // 2.5 rounds to 3 and -2.5 to -3, away from zero, while 2.499 rounds down to 2.
    EXPECT_EQ(DbValue(DbType::Numeric, Decimal { 25, 1 }).toInt(), 3);
    EXPECT_EQ(DbValue(DbType::Numeric, Decimal { -25, 1 }).toInt(), -3);
    EXPECT_EQ(DbValue(DbType::Numeric, Decimal { 2499, 3 }).toInt(), 2);
}

} // namespace
