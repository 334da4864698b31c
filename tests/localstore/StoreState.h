#pragma once

#include "localstore/CategoryStore.h"
#include "localstore/IdSequence.h"
#include "localstore/MediaStore.h"
#include "localstore/OrderStore.h"
#include "localstore/ProductStore.h"
#include "localstore/RemoteFetch.h"
#include "localstore/StoreConfig.h"
#include "localstore/StoreContext.h"
#include "localstore/UploadFiles.h"

namespace localstore {

// Everything the store holds. Not thread-safe: LocalStore guards it with one lock.
struct StoreState {
    explicit StoreState(const StoreConfig &config)
        : context { config.baseUrl, config.clock, config.utcOffsetSeconds, config.decimalSeparator,
            config.strictParentType, fetchRemote }
        , categories(context, config.defaultCategory)
    {
    }

    StoreContext context;
    IdSequence posts { 10 }; // products, orders and media share WordPress's post ids
    CategoryStore categories;
    UploadFiles uploads; // thread-safe of its own
    MediaStore media { context, posts, uploads };
    ProductStore products { context, posts, categories, media };
    OrderStore orders { context, posts, products, media };
};

} // namespace localstore
