/*
 * Owns one SQLite connection, opened read-write in serialized mode with a five-second busy wait,
 * and turns SQLite failures into exceptions through fail, which SqliteStatement calls too.
 */
#include "catalog/SqliteDb.h"

#include <sqlite3.h>

SqliteDb::SqliteDb(const QString &path)
{
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, for its message.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                     : QString::fromUtf8(sqlite3_errstr(opened));
        sqlite3_close(m_db);
        throw Error(message);
    }
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteDb::~SqliteDb()
{
    sqlite3_close(m_db);
}

void SqliteDb::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void SqliteDb::fail() const
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // Masking to the low byte turns an extended code, such as SQLITE_CORRUPT_VTAB, back into its
    // primary code.
    const int code = sqlite3_errcode(m_db) & 0xff;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        throw SqliteDamaged(message);
    throw Error(message);
}
