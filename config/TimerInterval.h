#pragma once

#include <QString>
#include <QtGlobal>

class SettingsTable;

// The interval of a new settings record and of a null field, in minutes.
constexpr qint32 defaultTimerMinutes = 6;
constexpr quint32 minuteMs = 60000;
constexpr qint32 maxTimerMinutes = 71582; // 71582 × 60000 ms still fits 32 bits

// The timer interval, in milliseconds, for a setting that counts minutes of
// minuteLength ms: 6 minutes when the field is null, otherwise the minutes
// clamped to what an unsigned 32-bit millisecond count holds (negative gives 0:
// never ticks).
quint32 timerIntervalMs(
    const SettingsTable &settings, const QString &field, quint32 minuteLength = minuteMs);
