#pragma once

#include "data/Reporter.h"

#include <QMutex>

#include <cstdio>

// The reports of a run without a window, as lines on an output stream (standard
// output by default): every status and log line as it comes, and errors with
// the prefix "Erro: ". Empty texts, which only clear the window's status line,
// and the progress bar have nothing to print. Lines of two threads never mix.
class HeadlessReporter : public Reporter {
public:
    explicit HeadlessReporter(std::FILE *out = stdout);

    void status(const QString &s) override;
    void progressStart(int max, const QString &s) override;
    void progressInc(const QString &s) override;
    void progressFinish(const QString &s) override;
    void log(const QString &line) override;
    // Prints the message and returns at once: nobody is there to close a box.
    void error(const QString &message) override;

private:
    void print(const QString &line);

    QMutex m_mutex;
    std::FILE *m_out;
};
