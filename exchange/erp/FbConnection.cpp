/*
 * FbConnection owns one Firebird attachment and at most one explicit transaction, both held in
 * Impl together with the prepared-statement cache and a run counter. open reads its settings from
 * the key=value lines in params and always closes first. close rolls back the explicit
 * transaction, clears the cache and detaches. Statements run inside the explicit transaction when
 * one is open; otherwise each gets its own committed transaction. startTransaction must come
 * before commit and the savepoint calls, which throw without it.
 */
#include "exchange/erp/FbConnection.h"

#include "exchange/Error.h"
#include "exchange/erp/FbApi.h"
#include "exchange/erp/FbStatementCache.h"
#include "exchange/erp/SqlText.h"
#include "exchange/erp/Windows1252.h"

#include <QRegularExpression>

namespace {

// Keys match case-insensitively, and the first line with that key wins. The value is everything
// after the first "=", and a missing key gives empty text, which open passes on as it is.
QString paramValue(const QStringList &params, const QString &name)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

// "host/port:path", "host:path", or the bare path for the embedded engine.
QString connectionString(const QString &host, const QString &port, const QString &path)
{
    // Host "db", port "3050" and path "/x.fdb" give "db/3050:/x.fdb"; with no port the result is
    // "db:/x.fdb".
    if (host.isEmpty())
        return path;
    if (port.isEmpty())
        return host + u':' + path;
    return host + u'/' + port + u':' + path;
}

// Names, paths and passwords travel as UTF-8 (isc_dpb_utf8_filename), so a
// server on another system reads them right.
void addCredentials(
    fb::Status &status, Firebird::IXpbBuilder *dpb, const QString &user, const QString &password)
{
    dpb->insertTag(&status, isc_dpb_utf8_filename);
    if (!user.isEmpty())
        dpb->insertString(&status, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
    // lc_ctype WIN1252 makes the server exchange text in Windows-1252, the encoding that
    // decodeWindows1252 and encodeWindows1252 assume.
    dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1252");
}

void executeImmediate(
    Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, const QString &sql)
{
    // Without an explicit transaction the statement gets its own, committed below; if execute
    // throws, commit is skipped and the destructor rolls it back.
    fb::StatementTransaction statementTransaction(attachment, transaction);
    const QByteArray text = encodeWindows1252(sql);
    fb::guarded([&] {
        fb::Status status;
        attachment->execute(&status, statementTransaction.get(), text.size(), text.constData(),
            fb::kDialect, nullptr, nullptr, nullptr, nullptr);
    });
    statementTransaction.commit();
}

QString checkedSavepointName(const QString &name)
{
    // Savepoint names are pasted into SQL text, so only unquoted identifiers starting with a
    // letter are accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw Error(QStringLiteral("Nome de ponto de salvamento inválido: %1").arg(name));
    return name;
}

} // namespace

struct FbConnection::Impl {
    Firebird::IAttachment *attachment = nullptr;
    Firebird::ITransaction *transaction = nullptr;
    FbStatementCache statements;
    qint64 statementsRun = 0;

    // A statement run once, unprepared: savepoints and script statements.
    void runImmediate(Firebird::ITransaction *inTransaction, const QString &sql)
    {
        // Counted before running, so a failing statement still counts.
        ++statementsRun;
        executeImmediate(requireAttachment(), inTransaction, sql);
    }

    Firebird::IAttachment *requireAttachment() const
    {
        if (!attachment)
            throw Error(QStringLiteral("A conexão com o banco de dados não está aberta."));
        return attachment;
    }

    Firebird::ITransaction *requireTransaction() const
    {
        requireAttachment();
        if (!transaction)
            throw Error(QStringLiteral("Nenhuma transação aberta na conexão."));
        return transaction;
    }
};

FbConnection::FbConnection()
    : d(std::make_unique<Impl>())
{
}

FbConnection::~FbConnection()
{
    close();
}

void FbConnection::open()
{
    close();
    const QString driver = paramValue(params, QStringLiteral("DriverID"));
    // The comparison is case-sensitive: only exactly "FB" is accepted.
    if (driver != QLatin1StringView("FB"))
        throw Error(QStringLiteral("Banco de dados não suportado: %1").arg(driver));
    const QByteArray target = connectionString(paramValue(params, QStringLiteral("Server")),
        paramValue(params, QStringLiteral("Port")), paramValue(params, QStringLiteral("Database")))
                                  .toUtf8();
    d->attachment = fb::guarded([&] {
        fb::Status status;
        const fb::Xpb dpb = fb::newXpb(status, Firebird::IXpbBuilder::DPB);
        addCredentials(status, dpb.get(), paramValue(params, QStringLiteral("User_name")),
            paramValue(params, QStringLiteral("Password")));
        // A server that takes the connection but never answers would hold the
        // caller for minutes.
        dpb->insertInt(&status, isc_dpb_connect_timeout, int(connectTimeout.count()));
        Firebird::IProvider *provider = fb::master()->getDispatcher();
        // Releases the dispatcher when the lambda returns; the attachment it created stays open.
        fb::Ref<Firebird::IProvider> providerRef(provider);
        return provider->attachDatabase(
            &status, target.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    });
}

void FbConnection::close()
{
    // Rolled back before detaching, so work left in an explicit transaction is discarded and never
    // committed by close.
    if (d->transaction) {
        fb::rollbackQuietly(d->transaction);
        d->transaction = nullptr;
    }
    if (!d->attachment)
        return;
    // The cache is cleared while the attachment still exists.
    d->statements.clear();
    Firebird::IStatus *status = fb::master()->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    d->attachment->detach(&wrapper);
    // A failed detach (lost server) still leaves the interface to free.
    if (wrapper.getState() & Firebird::IStatus::STATE_ERRORS)
        d->attachment->release();
    status->dispose();
    d->attachment = nullptr;
}

bool FbConnection::connected() const
{
    return d->attachment != nullptr;
}

void FbConnection::setLockTimeoutSeconds(int seconds)
{
    fb::setLockTimeoutSeconds(seconds);
}

int FbConnection::lockTimeoutSeconds()
{
    return fb::lockTimeoutSeconds();
}

void FbConnection::startTransaction()
{
    Firebird::IAttachment *attachment = d->requireAttachment();
    // Only one explicit transaction can be open at a time; a nested start is rejected rather than
    // joined.
    if (d->transaction)
        throw Error(QStringLiteral("Já existe uma transação aberta na conexão."));
    d->transaction = fb::startTransaction(attachment);
}

void FbConnection::commit()
{
    // Work that believes itself in a transaction and is not was committed
    // piecemeal, or lost with the connection: never a silent success.
    d->requireTransaction();
    fb::guarded([this] {
        fb::Status status;
        d->transaction->commit(&status);
    });
    // Cleared only after a successful commit; on failure the transaction stays open so the caller
    // can still roll it back.
    d->transaction = nullptr;
}

void FbConnection::rollback()
{
    if (!d->transaction)
        return;
    Firebird::ITransaction *transaction = d->transaction;
    // The transaction is gone whatever the outcome: a failed rollback means a lost connection.
    d->transaction = nullptr;
    fb::guarded([transaction] {
        try {
            fb::Status status;
            transaction->rollback(&status);
        } catch (...) {
            // A successful rollback frees the interface itself; on failure it is released here
            // before the Error propagates from guarded.
            transaction->release();
            throw;
        }
    });
}

void FbConnection::rollbackQuietly()
{
    try {
        // Only Error is swallowed; guarded turns client exceptions into Error, so other exception
        // types still propagate.
        rollback();
    } catch (const Error &) {
    }
}

bool FbConnection::inTransaction() const
{
    return d->transaction != nullptr;
}

void FbConnection::savepoint(const QString &name)
{
    d->runImmediate(
        d->requireTransaction(), QStringLiteral("SAVEPOINT ") + checkedSavepointName(name));
}

void FbConnection::releaseSavepoint(const QString &name)
{
    d->runImmediate(
        d->requireTransaction(), QStringLiteral("RELEASE SAVEPOINT ") + checkedSavepointName(name));
}

void FbConnection::rollbackToSavepoint(const QString &name)
{
    d->runImmediate(d->requireTransaction(),
        QStringLiteral("ROLLBACK TO SAVEPOINT ") + checkedSavepointName(name));
}

void FbConnection::executeScript(const QString &script)
{
    d->requireAttachment();
    // Scripts change metadata, which prepared statements would hold in use.
    d->statements.clear();
    // Outside an explicit transaction each statement commits on its own, so a failure midway
    // leaves the earlier statements committed.
    for (const QString &statement : splitSqlScript(script))
        d->runImmediate(d->transaction, statement);
}

void FbConnection::createDatabase(const QString &path, const QString &charset, const QString &host,
    const QString &port, const QString &user, const QString &password)
{
    const QByteArray target = connectionString(host, port, path).toUtf8();
    fb::guarded([&] {
        fb::Status status;
        const fb::Xpb dpb = fb::newXpb(status, Firebird::IXpbBuilder::DPB);
        addCredentials(status, dpb.get(), user, password);
        // The new database gets 8192-byte pages, dialect 3 and the given default character set.
        dpb->insertInt(&status, isc_dpb_page_size, 8192);
        dpb->insertInt(&status, isc_dpb_sql_dialect, fb::kDialect);
        dpb->insertString(&status, isc_dpb_set_db_charset, charset.toUtf8().constData());
        Firebird::IProvider *provider = fb::master()->getDispatcher();
        fb::Ref<Firebird::IProvider> providerRef(provider);
        Firebird::IAttachment *attachment = provider->createDatabase(
            &status, target.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        // Detached at once: the database is only created and is not kept open by this connection.
        attachment->detach(&status);
    });
}

Firebird::IAttachment *FbConnection::attachment() const
{
    return d->requireAttachment();
}

qint64 FbConnection::statementsRun() const
{
    return d->statementsRun;
}

void FbConnection::countStatementRun()
{
    // Adds one to the same counter that runImmediate increments and statementsRun reports.
    ++d->statementsRun;
}

FbStatementCache &FbConnection::statements() const
{
    return d->statements;
}

Firebird::ITransaction *FbConnection::explicitTransaction() const
{
    // Null outside startTransaction/commit; StatementTransaction treats null as a request for its
    // own transaction.
    return d->transaction;
}
