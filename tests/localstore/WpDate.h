#pragma once

#include <cstdint>
#include <string>

namespace localstore {

// "2026-12-12T14:28:19": the store's dates, local (offset from UTC) or GMT (offset 0).
std::string wpDate(std::int64_t unixSeconds, int offsetSeconds);

} // namespace localstore
