#pragma once

#include <optional>
#include <string>

namespace localstore {

// GET of an http:// address, as WordPress fetches a product picture named by
// address: the body of a 200 answer, nothing for any other outcome.
std::optional<std::string> fetchRemote(const std::string &url);

} // namespace localstore
