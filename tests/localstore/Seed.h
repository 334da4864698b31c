#pragma once

#include "localstore/ApiResult.h"
#include "localstore/StoreState.h"

#include <string>

namespace localstore {

// Fills the store from JSON, in this order so that later entries can name
// earlier ones:
//   {"categories": [{"id"?, "name", "slug"?, "parent"?}],
//    "products":   [{"id"?, "name", "sku", "regular_price", "manage_stock", "stock_quantity",
//                    "categories": [{"id"}], ...}],
//    "orders":     [{"id"?, "status", "billing": {...}, "shipping_total"?, "total"?,
//                    "line_items": [{"sku" or "product_id", "quantity", "price"?, "name"?}]}]}
// Entries follow the rules of the REST API (unique SKUs, category names...);
// one that breaks them fails with std::runtime_error naming it.
void applySeed(StoreState &state, const Json &seed);

// The JSON of a seed file; std::runtime_error when it cannot be read or parsed.
Json readSeedFile(const std::string &path);

} // namespace localstore
