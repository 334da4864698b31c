#include "TestDb.h"

#include "exchange/Error.h"
#include "exchange/erp/FbApi.h"
#include "exchange/erp/FbConnection.h"

#include <QFile>

namespace {

QString schemaScript()
{
    // INTEGRADOR_TEST_DATA is a string literal joined to the file name at compile time; if the
    // file is missing, the Error names its path.
    QFile file(QStringLiteral(INTEGRADOR_TEST_DATA "/erp_schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Esquema de teste ausente: %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// A test database needs no protection against power loss; without
// synchronous writes its commits are many times faster.
void writeAsynchronously(const QString &target, const QString &password)
{
    fb::guarded([&] {
        fb::Status status;
        const fb::Xpb dpb = fb::newXpb(status, Firebird::IXpbBuilder::DPB);
        // Makes the engine read the database path as UTF-8, matching the toUtf8 used for the path
        // below.
        dpb->insertTag(&status, isc_dpb_utf8_filename);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
        // A value of 0 turns synchronous writes off for this database.
        dpb->insertInt(&status, isc_dpb_force_write, 0);
        fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
        Firebird::IAttachment *attachment = provider->attachDatabase(&status,
            target.toUtf8().constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        // The setting is applied when the database is attached, so the attachment is detached at
        // once.
        attachment->detach(&status);
    });
}

} // namespace

TestDb::TestDb(const QString &charset, Engine engine)
    : m_path(m_dir.filePath(QStringLiteral("erp.fdb")))
    , m_port(engine == Engine::Server ? testServerPort() : QString())
{
    // A server database needs the environment's port; without it, construction stops here.
    if (engine == Engine::Server && m_port.isEmpty())
        throw Error(QStringLiteral("INTEGRADOR_FB_SERVER_PORT is not set: no test server"));
    FbConnection::createDatabase(
        m_path, charset, host(), m_port, QStringLiteral("SYSDBA"), password());
    writeAsynchronously(
        host().isEmpty() ? m_path : host() + u'/' + m_port + u':' + m_path, password());
    // The whole schema in one transaction: one commit instead of one per table.
    FbConnection connection;
    connection.params = params();
    connection.open();
    connection.startTransaction();
    connection.executeScript(schemaScript());
    connection.commit();
}

QString TestDb::path() const
{
    return m_path;
}

QString TestDb::host() const
{
    return m_port.isEmpty() ? QString() : QStringLiteral("127.0.0.1");
}

QString TestDb::port() const
{
    return m_port;
}

QString TestDb::password() const
{
    return m_port.isEmpty() ? QStringLiteral("masterkey") : testServerPassword();
}

QStringList TestDb::params() const
{
    // For the embedded engine the lines are DriverID=FB, an empty Server=, User_name=SYSDBA,
    // Password=masterkey and Database=<path>; a server database adds Port= after Server.
    QStringList lines { QStringLiteral("DriverID=FB"), QStringLiteral("Server=") + host() };
    if (!m_port.isEmpty())
        lines << QStringLiteral("Port=") + m_port;
    return lines << QStringLiteral("User_name=SYSDBA") << QStringLiteral("Password=") + password()
                 << QStringLiteral("Database=") + m_path;
}

void TestDb::run(const QString &script) const
{
    // Each call opens its own connection and closes it afterwards.
    FbConnection connection;
    connection.params = params();
    connection.open();
    connection.executeScript(script);
    connection.close();
}

QString testServerPort()
{
    return qEnvironmentVariable("INTEGRADOR_FB_SERVER_PORT");
}

QString testServerPassword()
{
    return qEnvironmentVariable("INTEGRADOR_FB_SERVER_PASSWORD");
}
