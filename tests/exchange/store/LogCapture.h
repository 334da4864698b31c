#pragma once

#include "data/Tdm.h"
#include "support/RecordingReporter.h"

#include <QStringList>

// Puts a data holder in place whose reporter records the log lines, for as
// long as the capture lives.
class LogCapture {
public:
    LogCapture()
        : m_previous(dm)
    {
        m_tdm.setReporter(&m_reporter);
        dm = &m_tdm;
    }
    ~LogCapture() { dm = m_previous; }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const { return m_reporter.logLines(); }

private:
    Tdm m_tdm;
    RecordingReporter m_reporter;
    Tdm *m_previous;
};
