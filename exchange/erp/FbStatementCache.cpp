/*
 * Keeps prepared statements for one attachment, keyed by their Windows-1252 text and ordered from
 * most to least recently used, up to a limit. prepare returns a kept statement lent unowned after
 * moving it to the front, or prepares a new one: a keepable type is kept and lent, any other type
 * is returned owned after every kept statement is freed. When keeping one more exceeds the limit,
 * the least recently used statement is freed. m_byText maps each text to its list position, which
 * stays valid when splice moves entries.
 */
#include "exchange/erp/FbStatementCache.h"

#include "exchange/erp/FbApi.h"

namespace {

// Only these statement types are kept.
bool keepable(unsigned type)
{
    switch (type) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
    case isc_info_sql_stmt_select_for_upd:
        return true;
    default:
        return false;
    }
}

// Ignores failures: a lost connection still leaves the interface to free.
void freeQuietly(Firebird::IStatement *statement)
{
    // A status of its own means a failure is never thrown; when free fails, the interface is
    // released instead so it is not leaked.
    Firebird::IStatus *status = fb::master()->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    statement->free(&wrapper);
    if (wrapper.getState() & Firebird::IStatus::STATE_ERRORS)
        statement->release();
    status->dispose();
}

} // namespace

FbPreparedStatement::FbPreparedStatement(Firebird::IStatement *statement, bool owned)
    : m_statement(statement)
    , m_owned(owned)
{
}

FbPreparedStatement::~FbPreparedStatement()
{
    if (m_owned)
        m_statement->release();
}

FbStatementCache::FbStatementCache(qsizetype limit)
    : m_limit(limit)
{
}

FbStatementCache::~FbStatementCache()
{
    clear();
}

FbPreparedStatement FbStatementCache::prepare(
    Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, const QByteArray &text)
{
    const auto found = m_byText.constFind(text);
    if (found != m_byText.cend()) {
        // splice moves the entry to the front without invalidating the iterator stored in
        // m_byText.
        m_entries.splice(m_entries.begin(), m_entries, *found);
        return FbPreparedStatement(m_entries.front().statement, false);
    }
    return fb::guarded([&] {
        fb::Status status;
        fb::Ref<Firebird::IStatement> prepared(
            attachment->prepare(&status, transaction, unsigned(text.size()), text.constData(),
                fb::kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        if (keepable(prepared->getType(&status))) {
            Firebird::IStatement *statement = prepared.take();
            keep(text, statement);
            return FbPreparedStatement(statement, false);
        }
        // Preparing a statement that is not kept frees every kept statement first.
        clear();
        return FbPreparedStatement(prepared.take(), true);
    });
}

void FbStatementCache::keep(const QByteArray &text, Firebird::IStatement *statement)
{
    m_entries.push_front({ text, statement });
    m_byText.insert(text, m_entries.begin());
    // With a limit of 2, keeping a third text evicts the one used longest ago.
    if (m_entries.size() <= size_t(m_limit))
        return;
    m_byText.remove(m_entries.back().text);
    freeQuietly(m_entries.back().statement);
    m_entries.pop_back();
}

void FbStatementCache::clear()
{
    for (const Entry &entry : m_entries)
        freeQuietly(entry.statement);
    m_entries.clear();
    m_byText.clear();
}
