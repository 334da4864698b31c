#pragma once

#include "localstore/ApiResult.h"
#include "localstore/Order.h"
#include "localstore/StoreContext.h"

namespace localstore {

// The order's JSON as WooCommerce 7.9 answers it: amounts as text ("47.97"),
// quantity an integer, price a number, billing an object.
Json renderOrder(const Order &order, const StoreContext &context);

} // namespace localstore
