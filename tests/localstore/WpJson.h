#pragma once

#include "localstore/ApiResult.h"

#include <string>

namespace localstore {

// JSON text as WordPress writes it (PHP's json_encode): "/" escaped as "\/" and
// every character beyond ASCII as \uXXXX. A client must read both.
std::string wpJsonEncode(const Json &value);

} // namespace localstore
