#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatus;
class IMaster;
} // namespace Firebird

class FbStatementCache;

// The ERP connection. Parameters come as "name=value" lines (DriverID, Server,
// Port, User_name, Password, Database); without a Server the database is opened
// by the embedded engine. Text travels as Windows-1252 (lc_ctype WIN1252).
// Outside an explicit transaction every statement commits on its own.
class FbConnection {
public:
    FbConnection();
    ~FbConnection();
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    // How long opening waits for a server before it gives up.
    static constexpr std::chrono::seconds connectTimeout { 10 };

    QStringList params;

    // Opens with the parameter list; never prompts. Fails with Error carrying
    // the client's message, or naming an unsupported DriverID.
    void open();
    // Rolls back an open transaction and detaches; nothing when closed.
    void close();
    bool connected() const;

    // How long a transaction waits for a row that another one holds (a till,
    // another workstation) before its statement fails with a Portuguese
    // message: 30 s. For every connection of the process; tests shorten it.
    static void setLockTimeoutSeconds(int seconds);
    static int lockTimeoutSeconds();

    void startTransaction();
    // Error when no transaction is open.
    void commit();
    void rollback();
    // For clean-up after another error: a failed rollback (a lost connection)
    // is not reported, and the transaction is gone either way.
    void rollbackQuietly();
    bool inTransaction() const;
    void savepoint(const QString &name);
    void releaseSavepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);

    // Runs a script of statements separated by ";" (comments and quoted text
    // respected), each committed on its own.
    void executeScript(const QString &script);

    // Creates a database file (embedded, or through a server when host is set).
    static void createDatabase(const QString &path, const QString &charset,
        const QString &host = {}, const QString &port = {},
        const QString &user = QStringLiteral("SYSDBA"),
        const QString &password = QStringLiteral("masterkey"));

    // Statements run on this connection since it was made, for benchmarks:
    // every run counts (a kept prepared statement each time), failed ones too.
    qint64 statementsRun() const;

    // For FbQuery: the attachment and the transaction a statement runs in
    // (the explicit one, or a fresh auto-commit one the caller commits).
    Firebird::IAttachment *attachment() const;
    Firebird::ITransaction *explicitTransaction() const;

private:
    friend class FbQuery;
    // Valid while the attachment is: close() frees every statement in it.
    FbStatementCache &statements() const;
    void countStatementRun();

    struct Impl;
    std::unique_ptr<Impl> d;
};
