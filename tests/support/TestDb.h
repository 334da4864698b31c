#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh ERP database for one test: a file in a temporary folder with the
// ERP schema (tests/data/erp_schema.sql), reached by the embedded engine, or
// through the test server (testServerPort()) where other processes reach it too.
class TestDb {
public:
    enum class Engine { Embedded, Server };

    explicit TestDb(
        const QString &charset = QStringLiteral("WIN1252"), Engine engine = Engine::Embedded);

    // The database file's path.
    QString path() const;
    // "127.0.0.1" and the server's port, or empty for the embedded engine.
    QString host() const;
    QString port() const;
    QString password() const;
    // Connection parameter lines that open it.
    QStringList params() const;
    // Runs a script of statements against it (each committed).
    void run(const QString &script) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_port;
};

// The test server's port (started by the test command on 127.0.0.1), or
// empty when INTEGRADOR_FB_SERVER_PORT is not set.
QString testServerPort();
// Its SYSDBA password, from INTEGRADOR_FB_SERVER_PASSWORD.
QString testServerPassword();
