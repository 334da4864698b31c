#pragma once

#include <map>
#include <string>
#include <string_view>

namespace localstore {

// RFC 3986: everything but letters, digits and "-._~" as %XX (PHP's rawurlencode).
std::string rawUrlEncode(std::string_view text);
// %XX sequences only (PHP's rawurldecode).
std::string rawUrlDecode(std::string_view text);
// %XX sequences and "+" as a blank (PHP's urldecode, as for query and form text).
std::string urlDecode(std::string_view text);
// "a=1&b=2" decoded into names and values; a repeated name keeps its last value, as PHP does.
std::map<std::string, std::string> parseQuery(std::string_view query);

} // namespace localstore
