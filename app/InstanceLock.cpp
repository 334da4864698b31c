/*
 * Holds integrador.lock in the working directory through QLockFile. When the lock is refused, it
 * says whether another process holds it or the file could not be made.
 */
#include "app/InstanceLock.h"

#include <QDir>

namespace {
const QString lockFileName = QStringLiteral("integrador.lock");
}

InstanceLock::InstanceLock()
    : m_file(lockFileName)
{
    // The lock is held for months; only a dead holder makes it stale, never its age.
    m_file.setStaleLockTime(0);
}

bool InstanceLock::acquire()
{
    // A timeout of 0 tries once and returns at once, without waiting for the holder to finish.
    return m_file.tryLock(0);
}

QString InstanceLock::refusal() const
{
    const QString folder = QDir::currentPath();
    if (m_file.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString app;
        // The process id is added only when the lock file's contents can be read.
        const QString holder = m_file.getLockInfo(&pid, &host, &app)
            ? QStringLiteral(" (processo %1)").arg(pid)
            : QString();
        return QStringLiteral("Já existe um integrador em execução nesta pasta%1: %2. "
                              "Feche-o ou aguarde o fim dele antes de iniciar outro.")
            .arg(holder, folder);
    }
    return QStringLiteral("Não foi possível criar o arquivo %1 na pasta %2. "
                          "Verifique se a pasta permite gravação.")
        .arg(lockFileName, folder);
}
