#pragma once

#include "localstore/ApiResult.h"

#include <optional>
#include <string>
#include <string_view>

namespace localstore {

// Request parameters arrive as JSON members or as query text; these read them
// the way PHP and WordPress do.

// PHP's isset: present and not null.
bool isSet(const Json &params, const std::string &name);
// PHP's string cast: numbers as written, true as "1", false and null as "".
std::string textOf(const Json &value);
// WordPress's integer check: an integral number, or text that is one ("15").
std::optional<long long> integerOf(const Json &value);
// PHP's intval: the leading integer of text ("5,000000" gives 5), 0 when there is none.
long long intvalOf(const Json &value);
long long phpIntval(std::string_view text);
// PHP's floatval: the leading number of text, 0 when there is none.
double phpFloatval(std::string_view text);
// WooCommerce's wc_string_to_bool: true, 1, "1", "yes" and "true".
bool boolOf(const Json &value);

// An integer argument of the schema, checked as WordPress does (type, minimum, maximum).
long long integerParam(const Json &params, const std::string &name, long long fallback,
    long long minimum, long long maximum);

} // namespace localstore
