#include "config/TimerInterval.h"

#include "config/SettingsTable.h"

#include <algorithm>

quint32 timerIntervalMs(const SettingsTable &settings, const QString &field)
{
    const std::optional<qint32> minutes = settings.optionalInteger(field);
    if (!minutes)
        return defaultTimerIntervalMs;
    const qint32 clamped = std::clamp(*minutes, 0, maxTimerMinutes);
    return quint32(clamped) * 60000u;
}
