#pragma once

#include "localstore/ApiResult.h"

#include <cstddef>

namespace localstore {

// "per_page" (1 to 100, 10 when absent) and "page" (from 1) of a list request.
struct Paging {
    std::size_t perPage = 10;
    std::size_t page = 1;

    std::size_t offset() const { return (page - 1) * perPage; }
};

Paging readPaging(const Json &params);

// X-WP-Total and X-WP-TotalPages; a page past the end is an empty list, not an error.
void addTotals(ApiResult &result, std::size_t total, const Paging &paging);

} // namespace localstore
