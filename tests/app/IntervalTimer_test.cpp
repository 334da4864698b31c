/*
 * Checks IntervalTimer in three ways: how an unsigned 32-bit interval is split into chunks QTimer
 * can take as an int, when the timer counts down depending on interval and enabled state, and that
 * timeout fires only after a whole interval has passed.
 */
#include "app/IntervalTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QVector>

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {
// The chunks a whole interval is counted down in.
QVector<int> chunksOf(quint32 ms)
{
    // Calls split at least once, even for an interval that fits in one chunk, and collects each
    // chunkMs until nothing is left; for INT_MAX + 1 the result is { INT_MAX, 1 }.
    QVector<int> chunks;
    quint32 rest = ms;
    do {
        const IntervalTimer::Split s = IntervalTimer::split(rest);
        chunks << s.chunkMs;
        rest = s.restMs;
    } while (rest > 0);
    return chunks;
}
} // namespace

TEST(IntervalTimer, LongIntervalsAreCountedInChunksQTimerAccepts)
{
    // Kept unsigned so that maxInt + 1 gives 2147483648 instead of overflowing a signed int.
    constexpr quint32 maxInt = INT_MAX;
    const struct {
        quint32 ms;
        QVector<int> chunks;
    } cases[] = {
        { 1, { 1 } },
        { 360000, { 360000 } },
        { maxInt, { INT_MAX } },
        { maxInt + 1, { INT_MAX, 1 } },
        { 4294920000u, { INT_MAX, int(4294920000u - maxInt) } },
        { std::numeric_limits<quint32>::max(), { INT_MAX, INT_MAX, 1 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(chunksOf(c.ms), c.chunks) << c.ms;
}

TEST(IntervalTimer, RunsFromCreationUnlessTheIntervalIsZeroOrItIsDisabled)
{
    IntervalTimer timer;
    EXPECT_TRUE(timer.isEnabled());

    // The largest interval is stored as it is given, with no clamp, and the timer still counts
    // down.
    timer.setInterval(std::numeric_limits<quint32>::max());
    EXPECT_EQ(timer.interval(), std::numeric_limits<quint32>::max());
    EXPECT_TRUE(timer.isActive());

    timer.setInterval(0);
    EXPECT_FALSE(timer.isActive());

    timer.setInterval(360000);
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isActive());
    timer.setEnabled(true);
    EXPECT_TRUE(timer.isActive());
}

TEST(IntervalTimer, TicksOnlyOnceEveryChunkOfTheIntervalHasPassed)
{
    IntervalTimer timer(nullptr, 5);
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.setInterval(40);

    ASSERT_TRUE(ticks.wait(5000));
    // Each tick comes no earlier than the whole interval after the last, so the second one is
    // expected at 80 ms or later.
    EXPECT_GE(clock.elapsed(), 40);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_GE(clock.elapsed(), 80);
}
