/*
 * Adds the offset to the Unix time and formats the sum as UTC through gmtime_r. The result shows
 * that offset's wall-clock time with no zone suffix.
 */
#include "localstore/WpDate.h"

#include <ctime>

namespace localstore {

std::string wpDate(std::int64_t unixSeconds, int offsetSeconds)
{
    const std::time_t shifted = static_cast<std::time_t>(unixSeconds + offsetSeconds);
    std::tm parts {};
    gmtime_r(&shifted, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &parts);
    return buffer;
}

} // namespace localstore
