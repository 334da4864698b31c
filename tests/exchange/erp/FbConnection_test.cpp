/*
 * Tests FbConnection against a fresh Firebird test database: transactions, savepoints, close,
 * error messages and reopening. The FbTransactions fixture inserts product groups through the
 * connection under test and reads them through a second connection on the same parameters, which
 * sees only committed rows. The FbErrors tests check that failures carry the database client's own
 * message and that only the Firebird driver is accepted.
 */
#include "ErpDb.h"
#include "exchange/Error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FbTransactions : public ::testing::Test {
protected:
    // Only the parameters are copied here. The other connection is opened and closed inside each
    // count, so every count sees what was committed at that moment.
    FbTransactions() { other.params = erp.db.params(); }

    // The id is bound as a parameter and the company is fixed at 1. Inserting the same id twice
    // throws, which the failed-statement test relies on.
    void insertGroup(int id)
    {
        FbQuery insert(erp.connection);
        insert.setSql(QStringLiteral("insert into tb_prod_grupo (pgru_id, pgru_empresa) "
                                     "values (:id, 1)"));
        insert.setParam(QStringLiteral("id"), id);
        insert.exec();
    }

    // Groups as a second connection sees them: only what was committed.
    QList<qint64> committedGroups()
    {
        other.open();
        FbQuery query(other);
        query.setSql(QStringLiteral("select pgru_id from tb_prod_grupo order by pgru_id"));
        query.open();
        QList<qint64> ids;
        for (; !query.eof(); query.next())
            ids << query.value(0).toInt();
        other.close();
        return ids;
    }

    ErpDb erp;
    FbConnection other;
};

TEST_F(FbTransactions, OutsideATransactionEachStatementCommits)
{
    // Without startTransaction each statement commits on its own, and inTransaction stays false.
    insertGroup(1);
    EXPECT_FALSE(erp.connection.inTransaction());
    EXPECT_EQ(committedGroups(), QList<qint64>({ 1 }));
}

TEST_F(FbTransactions, RollbackUndoesAndCommitKeeps)
{
    erp.connection.startTransaction();
    insertGroup(1);
    // The uncommitted insert is invisible to the other connection.
    EXPECT_TRUE(committedGroups().isEmpty());
    erp.connection.rollback();
    EXPECT_FALSE(erp.connection.inTransaction());

    erp.connection.startTransaction();
    insertGroup(2);
    erp.connection.commit();
    EXPECT_EQ(committedGroups(), QList<qint64>({ 2 }));
}

// Rolling back to the savepoint drops only group 2. Group 1 from before it and group 3 from after
// it survive the commit, and releasing the savepoint does not end the transaction.
TEST_F(FbTransactions, RollbackToSavepointUndoesOnlyWhatFollowedIt)
{
    erp.connection.startTransaction();
    insertGroup(1);
    erp.connection.savepoint(QStringLiteral("item"));
    insertGroup(2);
    erp.connection.rollbackToSavepoint(QStringLiteral("item"));
    insertGroup(3);
    erp.connection.releaseSavepoint(QStringLiteral("item"));
    erp.connection.commit();
    EXPECT_EQ(committedGroups(), QList<qint64>({ 1, 3 }));
}

TEST_F(FbTransactions, CloseRollsBackAnOpenTransaction)
{
    erp.connection.startTransaction();
    insertGroup(1);
    // Closing with a transaction open rolls it back, and the second close is accepted without
    // error.
    erp.connection.close();
    EXPECT_FALSE(erp.connection.connected());
    EXPECT_FALSE(erp.connection.inTransaction());
    erp.connection.close();
    EXPECT_TRUE(committedGroups().isEmpty());
}

TEST_F(FbTransactions, AFailedStatementLeavesTheTransactionUsable)
{
    erp.connection.startTransaction();
    insertGroup(1);
    // The duplicate id throws, yet the transaction stays open, and group 1 is still committed.
    EXPECT_THROW(insertGroup(1), Error);
    erp.connection.commit();
    EXPECT_EQ(committedGroups(), QList<qint64>({ 1 }));
}

TEST_F(FbTransactions, MisuseIsRefused)
{
    // Work that believed itself in a transaction must not pass for committed.
    EXPECT_THROW(erp.connection.commit(), Error);
    // A savepoint outside a transaction, a nested start, and a savepoint name that is not a plain
    // identifier are all refused. A query on a closed connection fails at open.
    EXPECT_THROW(erp.connection.savepoint(QStringLiteral("sp")), Error);
    erp.connection.startTransaction();
    EXPECT_THROW(erp.connection.startTransaction(), Error);
    EXPECT_THROW(erp.connection.savepoint(QStringLiteral("x; drop table t")), Error);
    erp.connection.rollback();
    erp.connection.close();
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral("select 1 from rdb$database"));
    EXPECT_THROW(query.open(), Error);
}

// The user reads the database client's own words.
QString errorOf(const std::function<void()> &action)
{
    // Returns the thrown Error's message, or a marker text when nothing was thrown, so a test can
    // compare the message directly.
    try {
        action();
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST(FbErrors, ABadStatementCarriesTheClientsMessage)
{
    ErpDb erp;
    FbQuery query(erp.connection);
    query.setSql(QStringLiteral("select from tb_produto"));
    const QString message = errorOf([&] { query.open(); });
    // The client's message starts with its heading, and the detail lines that follow each begin
    // with "-", as the unknown-table case shows.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Dynamic SQL Error"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Token unknown"))) << message.toStdString();

    query.setSql(QStringLiteral("select * from tb_nada"));
    EXPECT_TRUE(
        errorOf([&] { query.open(); }).contains(QStringLiteral("-Table unknown\n-TB_NADA")));
}

TEST(FbErrors, AMissingDatabaseFileNamesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nada.fdb"));
    FbConnection connection;
    connection.params = QStringList { QStringLiteral("DriverID=FB"), QStringLiteral("Server="),
        QStringLiteral("User_name=SYSDBA"), QStringLiteral("Password=masterkey"),
        QStringLiteral("Database=") + path };
    // The message names the missing file path in quotes, and the connection stays closed.
    const QString message = errorOf([&] { connection.open(); });
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("I/O error during \"open\" operation for file \"") + path + u'"'))
        << message.toStdString();
    EXPECT_FALSE(connection.connected());
}

TEST(FbErrors, OnlyTheFirebirdDriverIsSupported)
{
    TestDb db;
    FbConnection connection;
    connection.params = db.params();
    // Swaps the first parameter, which holds DriverID, for another driver. The connection refuses
    // it, naming the driver, and stays closed.
    connection.params.replace(0, QStringLiteral("DriverID=MSSQL"));
    EXPECT_EQ(
        errorOf([&] { connection.open(); }), QStringLiteral("Banco de dados não suportado: MSSQL"));
    EXPECT_FALSE(connection.connected());
}

TEST(FbConnection, ReopensWithTheCurrentParameters)
{
    TestDb first;
    TestDb second;
    first.run(QStringLiteral("insert into tb_prod_grupo values (1, 1, 'primeiro')"));
    FbConnection connection;
    connection.params = first.params();
    connection.open();
    connection.params = second.params();
    // Opening again while connected switches to the new parameters. The count is 0 because the row
    // was inserted only into the first database.
    connection.open();
    FbQuery query(connection);
    query.setSql(QStringLiteral("select count(*) from tb_prod_grupo"));
    query.open();
    EXPECT_EQ(query.value(0).toInt(), 0);
}

} // namespace
