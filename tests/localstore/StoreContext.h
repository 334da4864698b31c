#pragma once

#include "localstore/StoreConfig.h"

#include <cstdint>
#include <string>

namespace localstore {

// What every resource of the store needs to know about the store itself.
struct StoreContext {
    std::string baseUrl; // set once the port is bound
    Clock clock;
    int utcOffsetSeconds = 0;
    char decimalSeparator = ',';
    bool strictParentType = false;

    std::int64_t now() const { return clock(); }
};

} // namespace localstore
