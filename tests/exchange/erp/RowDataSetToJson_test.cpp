/*
 * Checks rowDataSetToJson and rowDataSetToJsonText, which turn the current row of an open FbQuery
 * into a JSON object. The member names come from the lower-cased field names and the member order
 * from the field order. Each field type sets the JSON kind, escaping is exact and compact, and the
 * cursor is left where it was. body opens a query and converts its first row to text.
 */
#include "ErpDb.h"
#include "exchange/Error.h"
#include "exchange/convert/JsonText.h"
#include "exchange/erp/RowJson.h"

#include <gtest/gtest.h>

namespace {

class RowDataSetToJsonTest : public ::testing::Test {
protected:
    // The body made from the first row of a query.
    QString body(const QString &select)
    {
        FbQuery query(erp.connection);
        query.setSql(select);
        query.open();
        // The row is converted while query is still alive, since it is destroyed when body
        // returns.
        return rowDataSetToJsonText(query);
    }

    ErpDb erp;
};

TEST_F(RowDataSetToJsonTest, GroupRowGivesTheExactCompactBody)
{
    erp.db.run(QStringLiteral("insert into tb_prod_grupo (pgru_id, pgru_empresa, pgru_descricao) "
                              "values (3, 1, 'Camisetas Básicas');"));
    // The id is cast to varchar, so slug becomes the JSON string "3" rather than a number.
    EXPECT_EQ(
        body(QStringLiteral("select g.pgru_descricao name, CAST(g.pgru_id as varchar(255)) slug "
                            "from tb_prod_grupo g where g.pgru_empresa = 1")),
        QStringLiteral("{\"name\":\"Camisetas Básicas\",\"slug\":\"3\"}"));
}

TEST_F(RowDataSetToJsonTest, TextIsEscapedOnlyWhereJsonNeedsIt)
{
    EXPECT_EQ(
        body(QStringLiteral("select cast('a\"b\\c' || ascii_char(13) || ascii_char(10) || 'd/e' "
                            "|| ascii_char(9) || 'ç' || ascii_char(1) as varchar(30)) as name "
                            "from rdb$database")),
        QStringLiteral("{\"name\":\"a\\\"b\\\\c\\r\\nd\\/e\\tç\\u0001\"}"));
}

TEST_F(RowDataSetToJsonTest, EachFieldTypeHasItsJsonKind)
{
    const struct {
        const char *expression;
        const char *json;
    } cases[] = {
        // Integers are numbers from their low 32 bits; null is 0.
        { "cast(-5 as integer)", "-5" },
        { "cast(4294967297 as bigint)", "1" },
        { "cast(2147483648 as bigint)", "-2147483648" },
        { "cast(null as integer)", "0" },
        // Small integers travel as text, like every type not listed.
        { "cast(7 as smallint)", "\"7\"" },
        { "cast(null as smallint)", "\"\"" },
        { "true", "true" },
        { "false", "false" },
        { "cast(12.5 as double precision)", "12.5" },
        { "cast(100 as double precision)", "100" },
        { "cast(1e20 as double precision)", "1E20" },
        { "cast(0.1 as float)", "0.100000001490116" },
        { "cast(null as double precision)", "0" },
        // Exact decimals are never numbers: text with a point, zeros dropped,
        // every digit kept (no trip through a double).
        { "cast(10.50 as numeric(18,2))", "\"10.5\"" },
        { "cast(5 as numeric(18,6))", "\"5\"" },
        { "cast(-0.25 as numeric(18,3))", "\"-0.25\"" },
        { "cast(12345678901.234567 as numeric(18,6))", "\"12345678901.234567\"" },
        { "cast(0 as numeric(18,6))", "\"0\"" },
        { "cast(null as numeric(18,2))", "\"\"" },
        { "cast('2024-02-29' as date)", "\"2024-02-29\"" },
        { "cast(null as date)", "null" },
        { "cast('2024-02-29 13:05:09' as timestamp)", "\"2024-02-29 13:05:09\"" },
        { "cast(null as timestamp)", "null" },
        { "cast(null as varchar(10))", "\"\"" },
        { "cast('ab' as char(4))", "\"ab  \"" },
        { "cast('texto / longo' as blob sub_type text)", "\"texto \\/ longo\"" },
        { "cast(x'41E9' as blob sub_type binary)", "\"Aé\"" },
    };
    for (const auto &c : cases) {
        const QString select = QStringLiteral("select %1 as v from rdb$database")
                                   .arg(QString::fromUtf8(c.expression));
        EXPECT_EQ(body(select), QStringLiteral("{\"v\":%1}").arg(QString::fromUtf8(c.json)))
            << c.expression;
    }
}

// A null boolean has no JSON value here and throws, unlike the other null types.
TEST_F(RowDataSetToJsonTest, NullBooleanFails)
{
    EXPECT_THROW(
        body(QStringLiteral("select cast(null as boolean) as b from rdb$database")), Error);
}

TEST_F(RowDataSetToJsonTest, MembersFollowFieldOrderWithOnlyAToZLowered)
{
    // Quoted aliases keep their case except for A to Z, so "ÁB" becomes "Áb" and Mixed_Case9
    // becomes mixed_case9.
    EXPECT_EQ(body(QStringLiteral("select 1 as ID, 'x' as NAME, 2 as \"Mixed_Case9\", "
                                  "3 as \"ÁB\" from rdb$database")),
        QStringLiteral("{\"id\":1,\"name\":\"x\",\"mixed_case9\":2,\"Áb\":3}"));
}

TEST_F(RowDataSetToJsonTest, CursorStaysOnTheConvertedRow)
{
    FbQuery query(erp.connection);
    query.setSql(
        QStringLiteral("select 1 as id from rdb$database union all select 2 from rdb$database"));
    query.open();
    // next moves to the second row, which the conversion must read without advancing past it.
    query.next();
    const JsonValue object = rowDataSetToJson(query);
    EXPECT_EQ(jsonText(object), QStringLiteral("{\"id\":2}"));
    EXPECT_FALSE(query.eof());
    EXPECT_EQ(query.value(0).toInt(), 2);
}

} // namespace
