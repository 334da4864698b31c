#pragma once

#include <QByteArray>
#include <QHash>

#include <list>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
} // namespace Firebird

// A statement prepared for one run: kept by the cache, or the caller's own
// when the cache does not keep it.
class FbPreparedStatement {
public:
    FbPreparedStatement(Firebird::IStatement *statement, bool owned);
    ~FbPreparedStatement();
    FbPreparedStatement(const FbPreparedStatement &) = delete;
    FbPreparedStatement &operator=(const FbPreparedStatement &) = delete;

    Firebird::IStatement *operator->() const { return m_statement; }
    Firebird::IStatement *get() const { return m_statement; }

private:
    Firebird::IStatement *m_statement;
    bool m_owned;
};

// The prepared statements of one attachment, by their text, so a statement
// run again skips the prepare round trip. The least recently used are freed
// past a limit, as the server holds resources for each one. Statements that
// change metadata are never kept, and free the kept ones before they run: a
// prepared statement holds its tables in use.
class FbStatementCache {
public:
    explicit FbStatementCache(qsizetype limit = 100);
    ~FbStatementCache();
    FbStatementCache(const FbStatementCache &) = delete;
    FbStatementCache &operator=(const FbStatementCache &) = delete;

    // Prepares in the given transaction when the text is not kept yet.
    FbPreparedStatement prepare(Firebird::IAttachment *attachment,
        Firebird::ITransaction *transaction, const QByteArray &text);
    // Frees every kept statement; the attachment must still be there.
    void clear();

private:
    struct Entry {
        QByteArray text;
        Firebird::IStatement *statement;
    };
    using Entries = std::list<Entry>;

    void keep(const QByteArray &text, Firebird::IStatement *statement);

    qsizetype m_limit;
    Entries m_entries; // most recently used first
    QHash<QByteArray, Entries::iterator> m_byText;
};
