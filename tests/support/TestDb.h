#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh ERP database for one test: a file in a temporary folder, created by
// the embedded engine with the ERP schema (tests/data/erp_schema.sql).
class TestDb {
public:
    explicit TestDb(const QString &charset = QStringLiteral("WIN1252"));

    // The database file's path.
    QString path() const;
    // Connection parameter lines that open it embedded.
    QStringList params() const;
    // Runs a script of statements against it (each committed).
    void run(const QString &script) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The test server's port (started by the test command on 127.0.0.1), or
// empty when INTEGRADOR_FB_SERVER_PORT is not set.
QString testServerPort();
// Its SYSDBA password, from INTEGRADOR_FB_SERVER_PASSWORD.
QString testServerPassword();
