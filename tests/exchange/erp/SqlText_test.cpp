/*
 * Checks splitSqlScript and toPositionalSql, two scanners of SQL text that ignore single-quoted
 * strings, double-quoted names, line comments and block comments. Splitting cuts at semicolons,
 * trims each piece and drops pieces that hold only blanks or comments. The positional form
 * replaces each :name with ? and lists the names upper-cased, in order and with repeats.
 */
#include "exchange/erp/SqlText.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitSqlScript, SplitsOnSemicolonsOutsideQuotesAndComments)
{
    const QString script = QStringLiteral("insert into t values ('a;b');\n"
                                          "-- a note; not a statement\n"
                                          "insert into \"T;2\" values (1) /* also; not */ ;\n"
                                          " ; ;\n"
                                          "update t set x = 'it''s; fine'\n"
                                          "-- trailing comment only;");
    // The blank " ; ;" pieces vanish. A comment before a statement stays with it, and the trailing
    // comment stays with the update because its semicolon is inside the comment.
    EXPECT_EQ(splitSqlScript(script),
        QStringList({ QStringLiteral("insert into t values ('a;b')"),
            QStringLiteral("-- a note; not a statement\n"
                           "insert into \"T;2\" values (1) /* also; not */"),
            QStringLiteral("update t set x = 'it''s; fine'\n"
                           "-- trailing comment only;") }));
}

TEST(SplitSqlScript, EmptyScriptHasNoStatements)
{
    // Whitespace and comments alone give an empty list.
    EXPECT_TRUE(splitSqlScript(QStringLiteral("  \n -- nothing\n /* at all */ ")).isEmpty());
}

TEST(ToPositionalSql, ReplacesNamesOutsideQuotesAndComments)
{
    const PositionalSql sql = toPositionalSql(
        QStringLiteral("select 'a:b', \":c\" from t -- note: x\n"
                       "where a = :Empresa and b = :local /* :no */ or c = :LOCAL and d = :x_1$"));
    EXPECT_EQ(sql.text,
        QStringLiteral("select 'a:b', \":c\" from t -- note: x\n"
                       "where a = ? and b = ? /* :no */ or c = ? and d = ?"));
    // :local and :LOCAL are the same name but appear twice, once per place. Names may hold
    // underscores, digits and $.
    EXPECT_EQ(sql.names,
        QStringList({ QStringLiteral("EMPRESA"), QStringLiteral("LOCAL"), QStringLiteral("LOCAL"),
            QStringLiteral("X_1$") }));
}

TEST(ToPositionalSql, ColonWithoutNameStaysText)
{
    const PositionalSql sql
        = toPositionalSql(QStringLiteral("select a[1:2], ':' from t where x = : y"));
    // A colon followed by a digit, a quote or a space does not start a name.
    EXPECT_EQ(sql.text, QStringLiteral("select a[1:2], ':' from t where x = : y"));
    EXPECT_TRUE(sql.names.isEmpty());
}

} // namespace
