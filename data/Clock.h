#pragma once

#include <QDateTime>

#include <functional>

// The system's "now" in UTC. Tests set another one to move time forward
// without waiting; an empty function brings the system clock back.
namespace Clock {
QDateTime currentDateTimeUtc();
void setNow(std::function<QDateTime()> now);
} // namespace Clock
