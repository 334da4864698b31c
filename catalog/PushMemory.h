#pragma once

#include "catalog/SqliteDb.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the store accepted, kept across runs in a SQLite file, apart for each
// store address and company: for each product (by SKU) and category (by slug)
// the digest of the body last accepted and when; and when full pushes began.
// Every failure throws Error with SQLite's words.
class PushMemory {
public:
    enum class Kind { Product, Category };
    struct Record {
        QString digest;
        QDateTime accepted;
    };
    struct FullPushes {
        std::optional<QDateTime> started; // the last one begun, ended or not
        std::optional<QDateTime> completed; // when the last one that ended without an error began
    };

    // Creates the file and its tables when missing.
    PushMemory(const QString &path, const QString &store, qint64 company);

    std::optional<Record> record(Kind kind, const QString &key);
    void accept(Kind kind, const QString &key, const QString &digest, const QDateTime &when);
    void forget(Kind kind, const QString &key);

    // Writes between these two go to the file together.
    void beginTransaction();
    void commit();

    FullPushes fullPushes();
    void fullPushStarted(const QDateTime &start);
    void fullPushCompleted(const QDateTime &start);

private:
    SqliteDb m_db;
    QString m_store;
    qint64 m_company;
};
