/*
 * Checks how FbQuery describes and reads each Firebird column type. For every column it checks the
 * DbType, length and scale of the DbField and the exact DbValue storage, including nulls that keep
 * their column's type. kAllTypes creates one table with a column per type and two rows. Expected
 * lists, in table column order, what the first row must give. FbDecimals runs parameterized cases
 * that read numeric columns both as a Decimal and as comma text.
 */
#include "ErpDb.h"

#include <gtest/gtest.h>

namespace {

// The second insert sets only c_integer, and to null, so every column of that row is null.
const char *const kAllTypes = R"(
create table all_types (
  c_smallint smallint, c_integer integer, c_bigint bigint, c_numeric numeric(18,6),
  c_decimal decimal(9,2), c_float float, c_double double precision, c_date date,
  c_time time, c_timestamp timestamp, c_char char(5), c_varchar varchar(40),
  c_text blob sub_type text, c_binary blob sub_type 0, c_boolean boolean);
insert into all_types values (-7, 2147483647, 9223372036854775807, -1234.5,
  99.99, 1.5, 2.25, '2024-02-29', '13:45:30.1234', '2023-12-31 23:59:58.5',
  'ab', 'texto', 'longo', 'bin', true);
insert into all_types (c_integer) values (null);
)";

// length is non-zero only for char and varchar, and scale only for numeric and decimal. value is
// compared against the storage variant with ==.
struct Expected {
    const char *name;
    DbType type;
    int length;
    int scale;
    DbValue::Storage value;
};

TEST(FbTypes, EveryColumnReadsWithItsOwnTypeAndNull)
{
    ErpDb erp;
    erp.connection.executeScript(QString::fromUtf8(kAllTypes));
    FbQuery query(erp.connection);
    // nulls last puts the filled row first and the all-null row second.
    query.setSql(QStringLiteral("select * from all_types order by c_integer nulls last"));
    query.open();

    // For example, -1234.5 at scale 6 is stored as -1234500000 with scale 6. decimal(9,2) reads as
    // Numeric, and the time keeps only whole milliseconds (123 from .1234).
    const Expected expected[] = {
        { "C_SMALLINT", DbType::SmallInt, 0, 0, qint64(-7) },
        { "C_INTEGER", DbType::Integer, 0, 0, qint64(2147483647) },
        { "C_BIGINT", DbType::BigInt, 0, 0, qint64(9223372036854775807) },
        { "C_NUMERIC", DbType::Numeric, 0, 6, Decimal { -1234500000, 6 } },
        { "C_DECIMAL", DbType::Numeric, 0, 2, Decimal { 9999, 2 } },
        { "C_FLOAT", DbType::Float, 0, 0, 1.5 },
        { "C_DOUBLE", DbType::Double, 0, 0, 2.25 },
        { "C_DATE", DbType::Date, 0, 0, QDate(2024, 2, 29) },
        { "C_TIME", DbType::Time, 0, 0, QTime(13, 45, 30, 123) },
        { "C_TIMESTAMP", DbType::Timestamp, 0, 0,
            QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 500)) },
        { "C_CHAR", DbType::Char, 5, 0, QStringLiteral("ab   ") },
        { "C_VARCHAR", DbType::VarChar, 40, 0, QStringLiteral("texto") },
        { "C_TEXT", DbType::TextBlob, 0, 0, QStringLiteral("longo") },
        { "C_BINARY", DbType::BinaryBlob, 0, 0, QByteArray("bin") },
        { "C_BOOLEAN", DbType::Boolean, 0, 0, true },
    };
    ASSERT_EQ(query.fields().size(), int(std::size(expected)));
    ASSERT_EQ(query.recordCount(), 2);
    for (int i = 0; i < query.fields().size(); ++i) {
        const DbField &field = query.fields().at(i);
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(field.name, QString::fromUtf8(e.name));
        EXPECT_EQ(field.type, e.type);
        EXPECT_EQ(field.length, e.length);
        EXPECT_EQ(field.scale, e.scale);
        // A value's type must match its field's type, not just its content.
        EXPECT_EQ(query.value(i).type(), e.type);
        EXPECT_TRUE(query.value(i).storage() == e.value);
    }
    query.next();
    for (int i = 0; i < query.fields().size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_TRUE(query.value(i).isNull());
        // A null value still reports the type of its column.
        EXPECT_EQ(query.value(i).type(), expected[i].type);
    }
}

TEST(FbTypes, ExpressionColumnsCarryTheirAliasAndDeclaredShape)
{
    ErpDb erp;
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral("select '' as id, 'simple' as type, cast(42 as varchar(255)) sku, "
                                "null as nothing from rdb$database"));
    query.open();
    ASSERT_EQ(query.fields().size(), 4);
    // An empty string literal is a Char column of length 0.
    EXPECT_EQ(query.fields().at(0).type, DbType::Char);
    EXPECT_EQ(query.fields().at(0).length, 0);
    // The unquoted alias is kept upper-cased, as NOTHING shows, yet a lower-case lookup finds it.
    EXPECT_EQ(query.value(QStringLiteral("type")).toText(), QStringLiteral("simple"));
    EXPECT_EQ(query.fields().at(2).length, 255);
    EXPECT_EQ(query.value(QStringLiteral("SKU")).toText(), QStringLiteral("42"));
    EXPECT_EQ(query.fields().at(3).name, QStringLiteral("NOTHING"));
    EXPECT_TRUE(query.value(3).isNull());
}

// One case: the amounts column to fill, the literal inserted, and the expected Decimal and toText
// result.
struct StoredDecimal {
    const char *column;
    const char *literal;
    Decimal value;
    const char *text;
};

class FbDecimals : public ::testing::TestWithParam<StoredDecimal> { };

// Exact all the way: a double in between would turn 0.1-like values and
// 18-digit amounts into near misses.
TEST_P(FbDecimals, ReadExactly)
{
    ErpDb erp;
    const StoredDecimal &c = GetParam();
    // %1 names the column and %2 the literal. The other two columns stay null.
    erp.connection.executeScript(
        QStringLiteral("create table amounts (a numeric(18,2), "
                       "b numeric(18,6), c numeric(4,1));"
                       "insert into amounts (%1) values (%2);")
            .arg(QString::fromUtf8(c.column), QString::fromUtf8(c.literal)));
    const DbValue value
        = erp.scalar(QStringLiteral("select %1 from amounts").arg(QString::fromUtf8(c.column)));
    EXPECT_EQ(value.type(), DbType::Numeric);
    EXPECT_EQ(value.toDecimal(), c.value);
    EXPECT_EQ(value.toText(), QString::fromUtf8(c.text));
}

// The trailing zeros of 10.50 and 5.000000 vanish from the text but stay in the Decimal. The last
// case fills all 18 digits of numeric(18,2).
INSTANTIATE_TEST_SUITE_P(Cases, FbDecimals,
    ::testing::Values(StoredDecimal { "a", "99.99", { 9999, 2 }, "99,99" },
        StoredDecimal { "b", "10.50", { 10500000, 6 }, "10,5" },
        StoredDecimal { "b", "5.000000", { 5000000, 6 }, "5" },
        StoredDecimal { "a", "-0.07", { -7, 2 }, "-0,07" },
        StoredDecimal { "b", "0", { 0, 6 }, "0" },
        StoredDecimal { "c", "-123.4", { -1234, 1 }, "-123,4" },
        StoredDecimal {
            "a", "9999999999999999.99", { 999999999999999999, 2 }, "9999999999999999,99" }));

} // namespace
