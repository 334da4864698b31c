#pragma once

#include "localstore/StoreConfig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace localstore {

// What every resource of the store needs to know about the store itself.
struct StoreContext {
    std::string baseUrl; // set once the port is bound
    Clock clock;
    int utcOffsetSeconds = 0;
    char decimalSeparator = '.';
    bool strictParentType = true;
    // How the store fetches a picture that a product names by address.
    std::function<std::optional<std::string>(const std::string &url)> fetch;

    std::int64_t now() const { return clock(); }
};

} // namespace localstore
