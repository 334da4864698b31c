/*
 * Reads the paging arguments of a list request and writes its total headers. integerParam keeps
 * perPage between 1 and 100, so the division in addTotals never divides by zero.
 */
#include "localstore/Paging.h"

#include "localstore/Params.h"

#include <limits>
#include <string>

namespace localstore {

Paging readPaging(const Json &params)
{
    Paging paging;
    paging.perPage = static_cast<std::size_t>(integerParam(params, "per_page", 10, 1, 100));
    paging.page = static_cast<std::size_t>(
        integerParam(params, "page", 1, 1, std::numeric_limits<long long>::max()));
    return paging;
}

void addTotals(ApiResult &result, std::size_t total, const Paging &paging)
{
    // Ceiling division: 250 items at 100 per page gives (250 + 99) / 100 = 3, and 0 items gives 0
    // pages.
    const std::size_t pages = (total + paging.perPage - 1) / paging.perPage;
    result.headers.emplace_back("X-WP-Total", std::to_string(total));
    result.headers.emplace_back("X-WP-TotalPages", std::to_string(pages));
}

} // namespace localstore
