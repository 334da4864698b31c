#pragma once

#include <optional>
#include <string>

namespace localstore {

// GET of an http:// address on a connection of its own, as WordPress fetches a
// product picture named by address: the body of a 200 answer, nothing for any
// other outcome.
std::optional<std::string> fetchRemote(const std::string &url);

// True for the User-Agent that fetchRemote sends, WordPress's own.
bool isRemoteFetchAgent(const std::string &userAgent);

} // namespace localstore
