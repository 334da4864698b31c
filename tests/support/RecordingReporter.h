/*
 * A Reporter for tests that keeps what it is told instead of showing it. Its accessors return
 * copies made under the mutex, so they can be read while other threads report.
 */
#pragma once

#include "data/Reporter.h"

#include <QMutex>
#include <QString>
#include <QStringList>

// Records what the jobs report, as the main window would show it.
class RecordingReporter : public Reporter
{
public:
    void status(const QString &s) override;
    void progressStart(int max, const QString &s) override;
    void progressInc(const QString &s) override;
    void progressFinish(const QString &s) override;
    void log(const QString &line) override;
    void error(const QString &message) override;

    QStringList logLines() const;
    QStringList errors() const;
    QString statusLine() const;
    int position() const;
    int maximum() const;

private:
    // mutable so the const accessors can lock it.
    mutable QMutex m_mutex;
    QStringList m_log;
    QStringList m_errors;
    QString m_status;
    int m_position = 0;
    // This is the maximum before any progressStart sets one.
    int m_maximum = 100;
};
