#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

// The wait that a Retry-After header asks for: a number of seconds, or an HTTP
// date (a date already past asks for none). Nothing when the value is neither.
std::optional<std::chrono::seconds> retryAfter(
    const QByteArray &value, std::chrono::system_clock::time_point now);
