/*
 * Records Reporter calls under one mutex so jobs on other threads can report while a test reads.
 * Status texts and log lines go into one list in call order, and errors go into another. Progress
 * keeps a position that cannot pass the maximum. The progress methods pass their text through
 * status.
 */
#include "RecordingReporter.h"

#include <QMutexLocker>

#include <algorithm>

void RecordingReporter::status(const QString &s)
{
    QMutexLocker lock(&m_mutex);
    m_status = s;
    m_log << s;
}

void RecordingReporter::progressStart(int max, const QString &s)
{
    {
        // The inner scope releases the lock before status takes it again; QMutex is not recursive,
        // so calling status while holding it would deadlock.
        QMutexLocker lock(&m_mutex);
        m_position = 0;
        m_maximum = max;
    }
    status(s);
}

void RecordingReporter::progressInc(const QString &s)
{
    // status runs before the lock is taken, for the same reason.
    status(s);
    QMutexLocker lock(&m_mutex);
    // With a maximum of 2, a third increment leaves the position at 2.
    m_position = std::min(m_position + 1, m_maximum);
}

void RecordingReporter::progressFinish(const QString &s)
{
    status(s);
    QMutexLocker lock(&m_mutex);
    // Only the position is reset; the maximum keeps its value, which a test reads after finishing.
    m_position = 0;
}

void RecordingReporter::log(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_log << line;
}

void RecordingReporter::error(const QString &message)
{
    QMutexLocker lock(&m_mutex);
    m_errors << message;
}

QStringList RecordingReporter::logLines() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

QStringList RecordingReporter::errors() const
{
    QMutexLocker lock(&m_mutex);
    return m_errors;
}

QString RecordingReporter::statusLine() const
{
    QMutexLocker lock(&m_mutex);
    return m_status;
}

int RecordingReporter::position() const
{
    QMutexLocker lock(&m_mutex);
    return m_position;
}

int RecordingReporter::maximum() const
{
    QMutexLocker lock(&m_mutex);
    return m_maximum;
}
