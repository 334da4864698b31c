/*
 * An integer is taken as seconds, and a negative one gives nothing. Anything else goes to
 * curl_getdate, whose negative result means no date. A date gives its distance from now, floored
 * at zero, while "120" asks for 120 s.
 */
#include "exchange/store/RetryAfter.h"

#include <curl/curl.h>

#include <algorithm>

std::optional<std::chrono::seconds> retryAfter(
    const QByteArray &value, std::chrono::system_clock::time_point now)
{
    const QByteArray text = value.trimmed();
    bool isNumber = false;
    const qlonglong seconds = text.toLongLong(&isNumber);
    if (isNumber)
        return seconds < 0 ? std::nullopt : std::optional(std::chrono::seconds(seconds));
    const time_t date = curl_getdate(text.constData(), nullptr);
    if (date < 0)
        return std::nullopt;
    const auto until = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::from_time_t(date) - now);
    return std::max(until, std::chrono::seconds(0));
}
