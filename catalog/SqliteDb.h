#pragma once

#include "exchange/Error.h"

#include <QString>

struct sqlite3;

// The file is not a SQLite database, or a damaged one.
class SqliteDamaged : public Error {
public:
    using Error::Error;
};

// An open SQLite database file, closed with this object. Every failure throws
// Error with SQLite's own words, SqliteDamaged for a damaged file.
class SqliteDb {
public:
    // Creates the file when missing.
    explicit SqliteDb(const QString &path);
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    // Runs statements that give no rows.
    void exec(const char *sql);

    sqlite3 *handle() const { return m_db; }
    // Throws Error with the database's last message.
    [[noreturn]] void fail() const;

private:
    sqlite3 *m_db = nullptr;
};
