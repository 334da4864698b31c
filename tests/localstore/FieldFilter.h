#pragma once

#include "localstore/ApiResult.h"

#include <string>

namespace localstore {

// WordPress's "_fields" (rest_filter_response_fields): only the named members
// of an object, or of each object of a list, in the answer's own order. A
// nested name ("dimensions.width") keeps its whole top-level member.
Json onlyFields(const Json &body, const std::string &fields);

} // namespace localstore
