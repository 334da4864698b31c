/*
 * systemClock is the default clock: Unix seconds from the system clock. isWooKey checks the length
 * and prefix first, then requires every remaining character to be a hex digit.
 */
#include "localstore/StoreConfig.h"

#include <algorithm>
#include <cctype>

namespace localstore {

std::int64_t systemClock()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool isWooKey(const std::string &text, const std::string &prefix)
{
    if (text.size() != prefix.size() + 40 || text.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(text.begin() + static_cast<long>(prefix.size()), text.end(),
        [](unsigned char c) { return std::isxdigit(c) != 0; });
}

} // namespace localstore
