#pragma once

#include "localstore/ApiResult.h"

#include <map>
#include <string>

namespace localstore {

// "application/json" or "application/x-www-form-urlencoded", parameters and case dropped.
std::string mediaType(const std::string &contentType);

// The pairs of a form body; nothing for another content type.
std::map<std::string, std::string> formParams(
    const std::string &contentType, const std::string &body);

// The parameters a route reads, merged as WordPress does: the JSON (or form)
// body's members over the query's. A body of another content type is ignored.
// An unreadable JSON body fails with rest_invalid_json (400).
Json requestParams(const std::string &contentType, const std::string &body,
    const std::map<std::string, std::string> &query);

} // namespace localstore
