#pragma once

#include "exchange/store/HttpTransport.h"

#include <QString>

#include <chrono>
#include <functional>

// How a store call goes out again. A busy store (429, 503) has not done the
// call: every call waits for the Retry-After it asks for, or else for a
// doubling back-off, and goes again, up to busyRepeats times. A server error
// or no answer at all may come after the store did the call: only a call that
// does the same when done twice goes again, up to failureRepeats times.
// Each wait is logged in one line.
class Retries {
public:
    static constexpr int busyRepeats = 5;
    static constexpr int failureRepeats = 3;
    static constexpr std::chrono::seconds longestWait { 120 };

    using Attempt = std::function<HttpAnswer()>;
    using Wait = std::function<void(std::chrono::seconds)>;
    using Log = std::function<void(const QString &line)>;
    using Busy = std::function<void()>;

    Retries();

    // How a wait is spent; a real sleep unless set.
    void setWait(Wait wait) { m_wait = std::move(wait); }
    // Where the wait lines go; nowhere unless set.
    void setLog(Log log) { m_log = std::move(log); }
    // Told of every busy answer (429, 503) as it arrives; nobody unless set.
    void setOnBusy(Busy onBusy) { m_onBusy = std::move(onBusy); }

    // The answer of the last attempt made, or the NoAnswer of the last one
    // when none answered. Any other Error (an answer too large, a redirect, a
    // certificate refused) ends it at once: a new try would meet the same.
    // Without `repeatable` only a busy store (429, 503) gets another try.
    HttpAnswer run(const Attempt &attempt, bool repeatable) const;

private:
    void pause(std::chrono::seconds wait, const QString &reason) const;

    Wait m_wait;
    Log m_log;
    Busy m_onBusy;
};
