/*
 * Counts the threads whose /proc/self/task/<id>/comm holds the given name, scanning every 5 ms
 * until none is left or about a second has passed.
 */
#include "ThreadNames.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {
int threadsNamed(const QByteArray &name)
{
    int count = 0;
    QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile comm(it.next() + QStringLiteral("/comm"));
        // comm ends with a newline, which trimmed removes; a thread that exits during the scan
        // fails to open and is not counted.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}
} // namespace

bool noThreadNamed(const char *name)
{
    QElapsedTimer clock;
    clock.start();
    // When the first scan finds no such thread, the function returns true at once without
    // sleeping.
    while (threadsNamed(name) > 0) {
        if (clock.elapsed() > 1000)
            return false;
        QThread::msleep(5);
    }
    return true;
}
