#pragma once

#include <QString>
#include <QtGlobal>

class SettingsTable;

// The timer interval, in milliseconds, for a setting that counts minutes:
// 360000 ms when the field is null, otherwise minutes × 60000 clamped to what an
// unsigned 32-bit millisecond count holds (negative gives 0: never ticks).
quint32 timerIntervalMs(const SettingsTable &settings, const QString &field);

constexpr quint32 defaultTimerIntervalMs = 360000;
constexpr qint32 maxTimerMinutes = 71582; // 71582 × 60000 ms still fits 32 bits
