#pragma once

#include <QString>

class SqliteDb;
struct sqlite3_stmt;

// One prepared statement of a SqliteDb, finalized with this object. Every
// failure throws Error with SQLite's own words.
class SqliteStatement {
public:
    SqliteStatement(SqliteDb &db, const char *sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters count from 1.
    SqliteStatement &bind(int index, const QString &value);
    SqliteStatement &bind(int index, qint64 value);

    // The next row: true while there is one. A statement without rows runs once.
    bool step();

    // Columns of the current row, counting from 0.
    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;

private:
    SqliteDb &m_db;
    sqlite3_stmt *m_statement = nullptr;
};
