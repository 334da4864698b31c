#pragma once

#include "data/LogFile.h"
#include "data/Reporter.h"

// Writes every line that another reporter shows (status and log lines, error
// messages) to the daily log file as well, then hands the call on to it, so
// the window and the headless mode keep the same record. Safe to call from
// any thread as long as the reporter it wraps is.
class LogFileReporter : public Reporter {
public:
    explicit LogFileReporter(
        Reporter &shown, const QString &folder = QStringLiteral("logs"), LogFile::Clock clock = {});

    void status(const QString &s) override;
    void progressStart(int max, const QString &s) override;
    void progressInc(const QString &s) override;
    void progressFinish(const QString &s) override;
    void log(const QString &line) override;
    // Written before it is shown: the box holds its caller until it is closed.
    void error(const QString &message) override;

private:
    void record(const QString &text);

    Reporter &m_shown;
    LogFile m_file;
};
