#include "ErpDb.h"
#include "exchange/Error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Through the Firebird server on 127.0.0.1 that the test command starts.
class FbServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty port means no server was started, so the test is skipped before any database
        // file is created.
        port = testServerPort();
        if (port.isEmpty())
            GTEST_SKIP() << "INTEGRADOR_FB_SERVER_PORT is not set: start the server with "
                            "scripts/firebird-server start";
        // dir is a member, so the temporary directory exists before SetUp runs and is removed
        // together with the database file when the fixture is destroyed.
        path = dir.filePath(QStringLiteral("erp.fdb"));
        FbConnection::createDatabase(path, QStringLiteral("WIN1252"), host, port,
            QStringLiteral("SYSDBA"), testServerPassword());
    }

    QStringList params(const QString &password) const
    {
        return { QStringLiteral("DriverID=FB"), QStringLiteral("Server=") + host,
            QStringLiteral("Port=") + port, QStringLiteral("User_name=SYSDBA"),
            QStringLiteral("Password=") + password, QStringLiteral("Database=") + path };
    }

    const QString host = QStringLiteral("127.0.0.1");
    QString port;
    QTemporaryDir dir;
    QString path;
};

TEST_F(FbServer, CreatesAndReadsATable)
{
    FbConnection connection;
    connection.params = params(testServerPassword());
    connection.open();
    connection.executeScript(QStringLiteral("create table grupo (id integer, nome varchar(30));"
                                            "insert into grupo values (1, 'Calçados');"));
    FbQuery query(connection);
    query.setSql(QStringLiteral("select nome, 12.50 as preco from grupo where id = :id"));
    query.setParam(QStringLiteral("id"), 1);
    query.open();
    EXPECT_EQ(query.value(QStringLiteral("nome")).toText(), QStringLiteral("Calçados"));
    // The literal 12.50 comes back as "12,5": toText drops the trailing zero and uses a comma as
    // the decimal separator.
    EXPECT_EQ(query.value(QStringLiteral("preco")).toText(), QStringLiteral("12,5"));
}

TEST_F(FbServer, AWrongPasswordGivesTheClientsMessage)
{
    FbConnection connection;
    connection.params = params(QStringLiteral("errada"));
    try {
        connection.open();
        FAIL() << "connected with a wrong password";
    } catch (const Error &e) {
        // The expected text is the client library's own message, passed through Error unchanged.
        EXPECT_EQ(e.message(),
            QStringLiteral("Your user name and password are not defined. Ask your database "
                           "administrator to set up a Firebird login."));
    }
    // A failed open must leave the connection closed.
    EXPECT_FALSE(connection.connected());
}

} // namespace
