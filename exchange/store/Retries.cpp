/*
 * Repeats one store call until it gives an answer worth returning, spending each pause through a
 * replaceable wait. Busy answers and failures (5xx or NoAnswer) keep separate counters.
 */
#include "exchange/store/Retries.h"

#include "exchange/store/RetryAfter.h"

#include <algorithm>
#include <optional>
#include <thread>

namespace {

// 1, 2, 4, ... seconds.
std::chrono::seconds backoff(int repeat)
{
    // The shift stops at 7 so it cannot overflow. Repeat 0 gives 1 s and 3 gives 8 s, while 7 or
    // more would give 128 s, cut to 120.
    return std::min(std::chrono::seconds(1LL << std::min(repeat, 7)), Retries::longestWait);
}

bool busy(int status)
{
    return status == 429 || status == 503;
}

QByteArray headerOf(const HttpAnswer &answer, const QByteArray &name)
{
    for (const auto &[key, value] : answer.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::chrono::seconds busyWait(const HttpAnswer &answer, int repeat)
{
    const std::optional<std::chrono::seconds> asked
        = retryAfter(headerOf(answer, "Retry-After"), std::chrono::system_clock::now());
    // A Retry-After that cannot be read falls back to the back-off, and even an asked wait is cut
    // to longestWait.
    return std::min(asked.value_or(backoff(repeat)), Retries::longestWait);
}

} // namespace

Retries::Retries()
    : m_wait([](std::chrono::seconds wait) { std::this_thread::sleep_for(wait); })
{
}

HttpAnswer Retries::run(const Attempt &attempt, bool repeatable) const
{
    int busyRepeat = 0;
    int failureRepeat = 0;
    for (;;) {
        HttpAnswer answer;
        try {
            answer = attempt();
        } catch (const NoAnswer &e) {
            // Any exception other than NoAnswer is not caught here and leaves run at once.
            if (failureRepeat == failureRepeats || !repeatable)
                throw;
            pause(backoff(failureRepeat++),
                QStringLiteral("A loja não respondeu (%1)").arg(e.message()));
            continue;
        }
        // The busy callback fires even on the busy answer that is finally returned.
        if (busy(answer.status) && m_onBusy)
            m_onBusy();
        if (busy(answer.status) && busyRepeat < busyRepeats) {
            pause(busyWait(answer, busyRepeat++),
                QStringLiteral("A loja pediu para esperar (HTTP %1)").arg(answer.status));
            continue;
        }
        // A busy 503 is left out here, so after its five waits it is returned rather than counted
        // as a failure. A repeatable call answered 500 four times waits 1, 2 and 4 s, then returns
        // the fourth answer.
        if (answer.status >= 500 && !busy(answer.status) && failureRepeat < failureRepeats
            && repeatable) {
            pause(backoff(failureRepeat++),
                QStringLiteral("A loja falhou (HTTP %1)").arg(answer.status));
            continue;
        }
        return answer;
    }
}

void Retries::pause(std::chrono::seconds wait, const QString &reason) const
{
    if (m_log)
        m_log(reason + QStringLiteral("; nova tentativa em %1 s.").arg(wait.count()));
    // The wait may throw, which ends run with that exception.
    m_wait(wait);
}
