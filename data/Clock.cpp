/*
 * Keeps a replaceable source of "now" in a function-local static; while that function is empty,
 * the system UTC clock is used.
 */
#include "data/Clock.h"

#include <utility>

namespace {
std::function<QDateTime()> &nowFunction()
{
    static std::function<QDateTime()> now;
    return now;
}
} // namespace

QDateTime Clock::currentDateTimeUtc()
{
    const std::function<QDateTime()> &now = nowFunction();
    // A set function's result is converted to UTC, so it may return local times.
    return now ? now().toUTC() : QDateTime::currentDateTimeUtc();
}

void Clock::setNow(std::function<QDateTime()> now)
{
    nowFunction() = std::move(now);
}
