#pragma once

#include "localstore/ApiResult.h"
#include "localstore/IdSequence.h"
#include "localstore/MediaStore.h"
#include "localstore/Order.h"
#include "localstore/ProductStore.h"
#include "localstore/StoreContext.h"

#include <map>

namespace localstore {

// wp-json/wc/v3/orders: the list filtered by status (newest first) and the
// change of an order's status. Orders come from seeds: a buyer, line items
// by SKU or product id, shipping, and totals that add up unless a seed fixes them.
class OrderStore {
public:
    OrderStore(const StoreContext &context, IdSequence &posts, const ProductStore &products,
        const MediaStore &media);

    ApiResult list(const Json &params) const;
    ApiResult get(int id) const;
    ApiResult update(int id, const Json &params);
    int seed(const Json &fields);

    const Order *find(int id) const;
    Json render(const Order &order) const;

private:
    OrderLine lineFrom(const Json &fields);
    void addShipping(Order &order, const Json &fields);
    void setStatus(Order &order, const std::string &status) const;

    const StoreContext &m_context;
    IdSequence &m_posts;
    const ProductStore &m_products;
    const MediaStore &m_media;
    IdSequence m_itemIds { 1 };
    std::map<int, Order> m_orders;
};

} // namespace localstore
