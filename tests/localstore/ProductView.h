#pragma once

#include "localstore/ApiResult.h"
#include "localstore/CategoryStore.h"
#include "localstore/MediaStore.h"
#include "localstore/Product.h"
#include "localstore/StoreContext.h"

namespace localstore {

// The product's JSON as WooCommerce 7.9 answers it, every member in its order.
Json renderProduct(const Product &product, const StoreContext &context,
    const CategoryStore &categories, const MediaStore &media);

} // namespace localstore
