/*
 * Turns a minutes setting into a millisecond timer interval that never overflows 32 bits.
 */
#include "config/TimerInterval.h"

#include "config/SettingsTable.h"

#include <algorithm>
#include <limits>

quint32 timerIntervalMs(const SettingsTable &settings, const QString &field, quint32 minuteLength)
{
    const qint32 minutes = settings.optionalInteger(field).value_or(defaultTimerMinutes);
    // longest is the largest minute count whose product still fits: with 60000 ms, 4294967295 /
    // 60000 gives 71582.
    const auto longest = qint32(std::min<quint32>(
        std::numeric_limits<quint32>::max() / minuteLength, std::numeric_limits<qint32>::max()));
    return quint32(std::clamp(minutes, 0, longest)) * minuteLength;
}
