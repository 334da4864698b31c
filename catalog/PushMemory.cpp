#include "catalog/PushMemory.h"

#include "catalog/SqliteStatement.h"

namespace {

// A crash of the program loses nothing that was committed: the system holds
// it. A power cut may lose the last commits, which only sends those items once
// more, or damage the file, which is then set aside for a full push; so no
// commit waits for the disk, which it would do for every batch. A rollback
// journal, not WAL, which a shared network folder does not support.
const char *const schema = R"(
pragma journal_mode = truncate;
pragma synchronous = off;
create table if not exists accepted (
    store text not null,
    company integer not null,
    kind text not null,
    key text not null,
    digest text not null,
    accepted_at integer not null,
    primary key (store, company, kind, key)
) without rowid;
create table if not exists full_push (
    store text not null,
    company integer not null,
    started_at integer,
    completed_start integer,
    primary key (store, company)
) without rowid;
)";

QString kindName(PushMemory::Kind kind)
{
    return kind == PushMemory::Kind::Product ? QStringLiteral("product")
                                             : QStringLiteral("category");
}

std::optional<QDateTime> timeAt(const SqliteStatement &row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(row.integer(column), Qt::UTC);
}

} // namespace

PushMemory::PushMemory(const QString &path, const QString &store, qint64 company)
    : m_db(path)
    , m_store(store)
    , m_company(company)
{
    m_db.exec(schema);
}

std::optional<PushMemory::Record> PushMemory::record(Kind kind, const QString &key)
{
    SqliteStatement select(m_db,
        "select digest, accepted_at from accepted "
        "where store = ?1 and company = ?2 and kind = ?3 and key = ?4");
    select.bind(1, m_store).bind(2, m_company).bind(3, kindName(kind)).bind(4, key);
    if (!select.step())
        return std::nullopt;
    return Record { select.text(0), *timeAt(select, 1) };
}

void PushMemory::accept(Kind kind, const QString &key, const QString &digest, const QDateTime &when)
{
    SqliteStatement upsert(m_db,
        "insert or replace into accepted (store, company, kind, key, digest, accepted_at) "
        "values (?1, ?2, ?3, ?4, ?5, ?6)");
    upsert.bind(1, m_store).bind(2, m_company).bind(3, kindName(kind)).bind(4, key);
    upsert.bind(5, digest).bind(6, when.toMSecsSinceEpoch());
    upsert.step();
}

void PushMemory::forget(Kind kind, const QString &key)
{
    SqliteStatement remove(
        m_db, "delete from accepted where store = ?1 and company = ?2 and kind = ?3 and key = ?4");
    remove.bind(1, m_store).bind(2, m_company).bind(3, kindName(kind)).bind(4, key);
    remove.step();
}

void PushMemory::beginTransaction()
{
    m_db.exec("begin");
}

void PushMemory::commit()
{
    m_db.exec("commit");
}

PushMemory::FullPushes PushMemory::fullPushes()
{
    SqliteStatement select(m_db,
        "select started_at, completed_start from full_push where store = ?1 and company = ?2");
    select.bind(1, m_store).bind(2, m_company);
    if (!select.step())
        return {};
    return { timeAt(select, 0), timeAt(select, 1) };
}

void PushMemory::fullPushStarted(const QDateTime &start)
{
    SqliteStatement upsert(m_db,
        "insert into full_push (store, company, started_at) values (?1, ?2, ?3) "
        "on conflict (store, company) do update set started_at = excluded.started_at");
    upsert.bind(1, m_store).bind(2, m_company).bind(3, start.toMSecsSinceEpoch());
    upsert.step();
}

void PushMemory::fullPushCompleted(const QDateTime &start)
{
    SqliteStatement update(
        m_db, "update full_push set completed_start = ?3 where store = ?1 and company = ?2");
    update.bind(1, m_store).bind(2, m_company).bind(3, start.toMSecsSinceEpoch());
    update.step();
}
