/*
 * Checks that FbQuery keeps a prepared statement across runs and still behaves like a fresh one on
 * each run. Each run binds its own values, exec counts only that run's rows, and a failed fetch
 * does not stop the next run. One SQL text is prepared once per connection, every run is counted,
 * and the statement is prepared again after its table is dropped or the connection is reopened.
 * The fixture's ErpDb supplies tb_prod_grupo with three rows, the third with a null description.
 * preparedWith counts the server-side statements that carry a marker, using the mon$statements
 * monitoring table.
 */
#include "ErpDb.h"
#include "exchange/Error.h"

#include <gtest/gtest.h>

namespace {

class FbStatementReuse : public ::testing::Test {
protected:
    FbStatementReuse()
    {
        // The constructor seeds the rows, so every test starts from ids 1, 2 and 3.
        erp.connection.executeScript(
            QStringLiteral("insert into tb_prod_grupo values (1, 1, 'um');"
                           "insert into tb_prod_grupo values (2, 1, 'dois');"
                           "insert into tb_prod_grupo values (3, 1, null);"));
    }

    // How many statements of this connection the server holds with the
    // marker in their text (the marker is split so this query does not count).
    int preparedWith(const QString &marker)
    {
        FbQuery count(erp.connection);
        count.setSql(QStringLiteral("select count(*) from mon$statements "
                                    "where mon$attachment_id = current_connection "
                                    "and mon$sql_text containing :head || :tail"));
        // For "reused_marker" the head is "r" and the tail "eused_marker". Only the server joins
        // them, so this query's own text never holds the whole marker.
        count.setParam(QStringLiteral("head"), marker.left(1));
        count.setParam(QStringLiteral("tail"), marker.mid(1));
        count.open();
        return count.value(0).toInt();
    }

    ErpDb erp;
};

TEST_F(FbStatementReuse, EachRunBindsItsOwnValuesWhateverTheirType)
{
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral("select pgru_descricao from tb_prod_grupo where pgru_id = :id"));
    // The same parameter is bound as an int, a string, a double, a null and a qlonglong in turn.
    // Null and 99 both match no row.
    const struct {
        QVariant id;
        QString description; // empty for no row
    } cases[] = {
        { 1, QStringLiteral("um") },
        { QStringLiteral("2"), QStringLiteral("dois") },
        { 1.0, QStringLiteral("um") },
        { QVariant(), QString() },
        { qlonglong(2), QStringLiteral("dois") },
        { 99, QString() },
    };
    for (const auto &c : cases) {
        query.setParam(QStringLiteral("id"), c.id);
        query.open();
        // eof right after open means no row matched, which the cases record as an empty
        // description.
        const QString description = query.eof() ? QString() : query.value(0).toText();
        EXPECT_EQ(description, c.description) << c.id.toString().toStdString();
    }
}

TEST_F(FbStatementReuse, ExecCountsEachRunsRows)
{
    FbQuery update(erp.connection);
    update.setSql(
        QStringLiteral("update tb_prod_grupo set pgru_descricao = :d where pgru_id <= :last"));
    update.setParam(QStringLiteral("d"), QStringLiteral("x"));
    update.setParam(QStringLiteral("last"), 2);
    // ids 1 and 2 satisfy pgru_id <= 2, so two rows change.
    EXPECT_EQ(update.exec(), 2);
    update.setParam(QStringLiteral("d"), QVariant());
    update.setParam(QStringLiteral("last"), QStringLiteral("1"));
    // The limit is now the string "1", so only id 1 changes, and its description becomes null
    // through the null binding.
    EXPECT_EQ(update.exec(), 1);
    EXPECT_TRUE(erp.scalar(QStringLiteral("select pgru_descricao from tb_prod_grupo "
                                          "where pgru_id = 1"))
                    .isNull());
}

// A failure while the rows are fetched must leave the statement able to
// open its cursor again.
TEST_F(FbStatementReuse, RunsAgainAfterFailingMidway)
{
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral(
        "select 12 / (pgru_id - cast(:zero as integer)) from tb_prod_grupo order by pgru_id"));
    // With zero at 2, the rows come in id order: the first row divides by -1, and the second
    // divides by zero while rows are being fetched.
    query.setParam(QStringLiteral("zero"), 2);
    EXPECT_THROW(query.open(), Error);
    // "abc" fails the cast to integer before any row is read.
    query.setParam(QStringLiteral("zero"), QStringLiteral("abc"));
    EXPECT_THROW(query.open(), Error);
    query.setParam(QStringLiteral("zero"), 0);
    // With zero at 0 the rows are 12/1, 12/2 and 12/3, so after one next the value is 6.
    query.open();
    ASSERT_EQ(query.recordCount(), 3);
    query.next();
    EXPECT_EQ(query.value(0).toInt(), 6);
}

TEST_F(FbStatementReuse, TheSameTextIsPreparedOnce)
{
    const QString sql = QStringLiteral("select count(*) as reused_marker from tb_prod_grupo");
    FbQuery query(erp.connection);
    query.setSql(sql);
    query.open();
    query.setSql(sql);
    query.open();
    FbQuery another(erp.connection);
    another.setSql(sql);
    another.open();
    EXPECT_EQ(another.value(0).toInt(), 3);
    // Two setSql calls on one query and a second query share one prepared statement, because the
    // text is the same.
    EXPECT_EQ(preparedWith(QStringLiteral("reused_marker")), 1);
}

// Benchmarks count statements by runs: a kept statement counts each time, as
// do a failed one, savepoints and the statements of a script.
TEST_F(FbStatementReuse, EveryRunOfAStatementIsCounted)
{
    const qint64 before = erp.connection.statementsRun();
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral("select count(*) from tb_prod_grupo"));
    query.open();
    query.open();
    query.setSql(QStringLiteral("update tb_prod_grupo set pgru_descricao = 'x' where pgru_id = 9"));
    query.exec();
    query.setSql(QStringLiteral("select 1 from no_such_table"));
    EXPECT_THROW(query.open(), Error);
    erp.connection.startTransaction();
    erp.connection.savepoint(QStringLiteral("s1"));
    erp.connection.rollbackToSavepoint(QStringLiteral("s1"));
    erp.connection.rollback();
    erp.connection.executeScript(QStringLiteral("delete from tb_prod_grupo where pgru_id = 8;"
                                                "delete from tb_prod_grupo where pgru_id = 9;"));

    // The 8 runs are two opens, one exec, the failed open, the savepoint, the rollback to it and
    // the two script deletes. Starting and rolling back the transaction add none.
    EXPECT_EQ(erp.connection.statementsRun() - before, 8);
}

// Kept statements hold their tables in use, which would make the drop fail.
TEST_F(FbStatementReuse, MetadataChangesAfterAKeptStatement)
{
    erp.connection.executeScript(QStringLiteral("create table scratch (id integer)"));
    FbQuery select(erp.connection);
    select.setSql(QStringLiteral("select count(*) from scratch"));
    select.open();
    FbQuery drop(erp.connection);
    drop.setSql(QStringLiteral("drop table scratch"));
    drop.exec();
    // The kept statement refers to the dropped table, so it fails instead of reading stale
    // metadata.
    EXPECT_THROW(select.open(), Error);

    erp.connection.executeScript(QStringLiteral("create table scratch (id integer)"));
    // After the table is created again, the same query prepares again and sees no rows.
    select.open();
    EXPECT_EQ(select.value(0).toInt(), 0);
    erp.connection.executeScript(QStringLiteral("drop table scratch"));
}

TEST(FbStatementReuseAcrossAttachments, AReopenedConnectionPreparesAgain)
{
    // Two separate databases let the test tell which attachment a reopened statement runs against.
    TestDb first;
    TestDb second;
    first.run(QStringLiteral("insert into tb_prod_grupo values (1, 1, 'primeiro')"));
    FbConnection connection;
    connection.params = first.params();
    connection.open();
    FbQuery query(connection);
    query.setSql(QStringLiteral("select count(*) from tb_prod_grupo"));
    query.open();
    EXPECT_EQ(query.value(0).toInt(), 1);

    connection.startTransaction();
    query.open();
    connection.close();
    // Once the connection is closed, the query cannot run.
    EXPECT_THROW(query.open(), Error);

    connection.params = second.params();
    connection.open();
    query.open();
    // Against the second database the count is 0, so the statement was not reused from the first
    // attachment.
    EXPECT_EQ(query.value(0).toInt(), 0);

    connection.params = first.params();
    connection.open();
    query.open();
    // Returning to the first database reads its single row again.
    EXPECT_EQ(query.value(0).toInt(), 1);
}

} // namespace
