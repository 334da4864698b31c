#pragma once

#include "data/Reporter.h"

#include <QMutex>
#include <QString>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

// Shows what the jobs report in the main window's status label, log memo and
// progress bar. Calls may come from any thread: they are queued in call order
// and applied on the user-interface thread, so a worker never waits for the
// window; only error() holds its caller until the user closes the box.
class WindowReporter : public Reporter {
public:
    WindowReporter(QLabel *statusLabel, QPlainTextEdit *logMemo, QProgressBar *progressBar);

    void status(const QString &s) override;
    void progressStart(int max, const QString &s) override;
    void progressInc(const QString &s) override;
    void progressFinish(const QString &s) override;
    void log(const QString &line) override;
    // From a worker: a box that is not modal, after everything reported
    // before it; only the caller waits until the user closes it. On the window
    // thread: the default error display.
    void error(const QString &message) override;

private:
    struct Op {
        enum Kind { Status, Log, Start, Step, Reset } kind;
        QString text;
        int max = 0;
    };

    void push(std::initializer_list<Op> ops);
    bool onWindowThread() const;
    // Applies everything queued so far; user-interface thread only.
    void drain();
    void apply(const Op &op, QStringList &newLines);
    void appendToLog(const QStringList &lines);

    QLabel *m_status;
    QPlainTextEdit *m_log;
    QProgressBar *m_progress;
    int m_maximum; // as reported; the bar itself never goes below a range of 1

    QMutex m_mutex;
    std::vector<Op> m_queue;
};
