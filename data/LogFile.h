#pragma once

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>

#include <functional>

// The lasting record of what the jobs reported: timestamped lines appended to
// one UTF-8 file per day, "integrador-AAAA-MM-DD.log" in its folder. Files of
// more than 30 days ago are removed at start and whenever the day changes.
// Safe to call from any thread. Writing never throws: a failure is said once
// on the console and the lines are dropped until writing works again, so a
// full disk or a read-only folder never stops a run.
class LogFile {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int keepDays = 30;

    // A relative folder is taken from the working directory at construction.
    explicit LogFile(const QString &folder = QStringLiteral("logs"), Clock clock = {});
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    // Appends every line of text (a text with line breaks gives several
    // lines), each after the current date and time.
    void write(const QString &text);

    static QString fileName(QDate day);

private:
    QDateTime now() const;
    void switchTo(QDate day);
    bool ensureOpen();
    void removeOldFiles(QDate today);
    void sayFailure(const QString &reason);

    QString m_folder;
    Clock m_clock;
    QMutex m_mutex;
    QFile m_file;
    QDate m_day;
    bool m_failureSaid = false;
};
