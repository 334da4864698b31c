#pragma once

#include <QString>

// What the jobs tell the user: status line, log, progress bar and error box.
// The core talks only to this interface; the main window implements it on the
// user-interface thread, tests record the calls. Every method may be called from
// any thread, and implementations must apply the calls in the order they were made.
class Reporter {
public:
    virtual ~Reporter() = default;

    // Sets the status line and appends the same text to the log.
    virtual void status(const QString &s) = 0;
    // Position 0, maximum max, then status(s).
    virtual void progressStart(int max, const QString &s) = 0;
    // status(s) unless s is empty, then one step (the position never passes
    // the maximum).
    virtual void progressInc(const QString &s) = 0;
    // status(s), then position 0.
    virtual void progressFinish(const QString &s) = 0;
    // Appends one line to the log without touching the status line.
    virtual void log(const QString &line) = 0;
    // Shows an error box and returns when the user closed it.
    virtual void error(const QString &message) = 0;
};
