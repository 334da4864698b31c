/*
 * Tests how FbQuery binds named parameters and walks results, against a test database seeded with
 * three stock rows. Parameters are written as :name in the SQL, matched without regard to case,
 * and set with setParam before open or exec; colons inside quotes or comments are not parameters.
 * The tests cover conversion by the server, empty and null values, binding by type, errors for
 * unknown or unset names, in-memory row walking, and the row count exec returns.
 */
#include "ErpDb.h"
#include "exchange/Error.h"

#include <gtest/gtest.h>

namespace {

class FbParams : public ::testing::Test {
protected:
    FbParams()
    {
        // Company 1 has two rows, at locations 1 and 2 with stock 2.5 and 4, and company 2 has one
        // row.
        erp.connection.executeScript(
            QStringLiteral("insert into tb_produto_estoque values (1, 1, 1, 2.5, 1);"
                           "insert into tb_produto_estoque values (1, 1, 2, 4, 3);"
                           "insert into tb_produto_estoque values (1, 2, 1, 100, 100);"));
    }

    ErpDb erp;
};

// The quoted 'a:b' and the colon in the comment are left as SQL text. :local and :LOCAL are one
// parameter, set once as Local. With company 1 and location 2 the sum is 4, the stock of the
// location-2 row.
TEST_F(FbParams, NamedRepeatedAndQuotedColonsAreNoParameters)
{
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral("select sum(prde_estoque) total, 'a:b' as text -- note: x\n"
                                "from tb_produto_estoque\n"
                                "where prde_empresa = :empresa and (prde_local = :local or "
                                "prde_produto = :LOCAL + 10)"));
    query.setParam(QStringLiteral("EMPRESA"), 1);
    query.setParam(QStringLiteral("Local"), 2);
    query.open();
    EXPECT_EQ(query.value(QStringLiteral("total")).toText(), QStringLiteral("4"));
    EXPECT_EQ(query.value(QStringLiteral("TEXT")).toText(), QStringLiteral("a:b"));
}

// A text value for a numeric column is passed to the server, which converts it. So "1" matches,
// and "um" raises the server's conversion error instead of reading as 0.
TEST_F(FbParams, TextForANumberIsConvertedByTheServer)
{
    FbQuery query(erp.connection);
    query.setSql(
        QStringLiteral("select count(*) from tb_produto_estoque where prde_empresa = :empresa"));
    query.setParam(QStringLiteral("empresa"), QStringLiteral("1"));
    query.open();
    EXPECT_EQ(query.value(0).toInt(), 2);

    query.setParam(QStringLiteral("empresa"), QStringLiteral("um"));
    try {
        query.open();
        FAIL() << "a text that is no number must not read as 0";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("conversion error from string \"um\"")))
            << e.what();
    }
}

// An empty QString binds as NULL for the numeric seller column but as an empty string for the text
// column.
TEST_F(FbParams, EmptyTextIsNullForANumberAndEmptyForText)
{
    FbQuery insert(erp.connection);
    insert.setSql(QStringLiteral("insert into tb_pedido_venda (pev_id, pev_empresa, "
                                 "pev_vendedor, pev_observacao) values (1, 1, :v, :o)"));
    insert.setParam(QStringLiteral("v"), QString());
    insert.setParam(QStringLiteral("o"), QString());
    insert.exec();
    FbQuery select(erp.connection);
    select.setSql(QStringLiteral("select pev_vendedor, pev_observacao from tb_pedido_venda"));
    select.open();
    EXPECT_TRUE(select.value(0).isNull());
    EXPECT_FALSE(select.value(1).isNull());
    EXPECT_EQ(select.value(1).toText(), QString());
}

// The value is bound as a parameter, so its quote, semicolon and comment marker are stored as
// typed, and exec reports one row.
TEST_F(FbParams, QuotesAndSemicolonsInValuesAreData)
{
    const QString name = QStringLiteral("D'Ávila'; delete from tb_pessoa; --");
    FbQuery insert(erp.connection);
    insert.setSql(
        QStringLiteral("insert into tb_pessoa (pes_id, pes_rsocial_nome) values (1, :n)"));
    insert.setParam(QStringLiteral("n"), name);
    EXPECT_EQ(insert.exec(), 1);
    EXPECT_EQ(erp.scalar(QStringLiteral("select pes_rsocial_nome from tb_pessoa")).toText(), name);
}

// Each QVariant type binds to its own column type and reads back unchanged, including the
// milliseconds of the timestamp, a blob containing a zero byte, and an invalid QVariant stored as
// NULL.
TEST_F(FbParams, ValuesBindWithTheirOwnTypes)
{
    erp.connection.executeScript(QStringLiteral(
        "create table typed (i bigint, d double precision, n numeric(18,4), dt date, "
        "ts timestamp, b blob sub_type 0, f boolean, t varchar(10))"));
    const QDateTime stamp(QDate(2024, 5, 17), QTime(14, 30, 15, 250));
    FbQuery insert(erp.connection);
    insert.setSql(QStringLiteral("insert into typed values (:i, :d, :n, :dt, :ts, :b, :f, :t)"));
    insert.setParam(QStringLiteral("i"), qint64(9007199254740993));
    insert.setParam(QStringLiteral("d"), 0.1);
    insert.setParam(QStringLiteral("n"), QVariant::fromValue(Decimal { -12345678, 4 }));
    insert.setParam(QStringLiteral("dt"), QDate(2024, 2, 29));
    insert.setParam(QStringLiteral("ts"), stamp);
    insert.setParam(QStringLiteral("b"), QByteArray("\x00\xff", 2));
    insert.setParam(QStringLiteral("f"), true);
    insert.setParam(QStringLiteral("t"), QVariant());
    insert.exec();

    FbQuery select(erp.connection);
    select.setSql(QStringLiteral("select * from typed"));
    select.open();
    EXPECT_EQ(select.value(QStringLiteral("i")).toInt(), 9007199254740993);
    EXPECT_EQ(select.value(QStringLiteral("d")).toDouble(), 0.1);
    EXPECT_EQ(select.value(QStringLiteral("n")).toDecimal(), (Decimal { -12345678, 4 }));
    EXPECT_EQ(select.value(QStringLiteral("dt")).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(select.value(QStringLiteral("ts")).toDateTime(), stamp);
    EXPECT_EQ(select.value(QStringLiteral("b")).toBytes(), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(select.value(QStringLiteral("f")).toBool());
    EXPECT_TRUE(select.value(QStringLiteral("t")).isNull());
}

TEST_F(FbParams, UnknownOrUnsetParameterIsAnError)
{
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral("select * from tb_produto_estoque where prde_empresa = :empresa"));
    // A misspelt name is refused at setParam, and open then fails because :empresa was never set.
    EXPECT_THROW(query.setParam(QStringLiteral("empresas"), 1), Error);
    EXPECT_THROW(query.open(), Error);
}

TEST_F(FbParams, RowsAreWalkedInMemory)
{
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral(
        "select prde_local from tb_produto_estoque where prde_empresa = 1 order by prde_local"));
    // The rows are loaded at open, so recordCount is known at once and first() rewinds after eof.
    query.open();
    EXPECT_TRUE(query.isOpen());
    EXPECT_EQ(query.recordCount(), 2);
    QList<qint64> locals;
    for (; !query.eof(); query.next())
        locals << query.value(QStringLiteral("Prde_Local")).toInt();
    EXPECT_EQ(locals, QList<qint64>({ 1, 2 }));
    query.first();
    EXPECT_EQ(query.value(0).toInt(), 1);
    EXPECT_THROW(query.value(QStringLiteral("prde_estoque")), Error);
}

TEST_F(FbParams, AnEmptyResultReadsNull)
{
    FbQuery query(erp.connection);
    query.setSql(
        QStringLiteral("select prde_estoque from tb_produto_estoque where prde_local = 9"));
    // With no rows, eof is true at once, and value reads as null instead of throwing.
    query.open();
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_TRUE(query.value(QStringLiteral("prde_estoque")).isNull());
    EXPECT_EQ(query.value(QStringLiteral("prde_estoque")).toText(), QString());
}

TEST_F(FbParams, ExecCountsRowsAndReturnsNoRows)
{
    FbQuery query(erp.connection);
    query.setSql(
        QStringLiteral("update tb_produto_estoque set prde_estoque = 0 where prde_empresa = 1"));
    // exec returns the number of rows changed and leaves no open result. Calling open on an update
    // statement is refused.
    EXPECT_EQ(query.exec(), 2);
    EXPECT_FALSE(query.isOpen());
    EXPECT_THROW(query.open(), Error);
}

} // namespace
