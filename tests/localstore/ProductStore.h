#pragma once

#include "localstore/ApiResult.h"
#include "localstore/CategoryStore.h"
#include "localstore/IdSequence.h"
#include "localstore/MediaStore.h"
#include "localstore/Product.h"
#include "localstore/StoreContext.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace localstore {

// wp-json/wc/v3/products and products/batch. Keeps what a client sends the way
// WooCommerce stores it: prices through wc_format_decimal, the stock quantity
// only for products that manage stock, categories without nulls or unknown ids,
// unique SKUs, pictures named by address fetched. Products stay ordered by id,
// so a page costs only its own rows; lists give the newest first.
class ProductStore {
public:
    ProductStore(const StoreContext &context, IdSequence &posts, CategoryStore &categories,
        MediaStore &media);

    ApiResult list(const Json &params) const;
    ApiResult get(int id) const;
    ApiResult create(const Json &params);
    ApiResult update(int id, const Json &params);
    // "create", "update" and "delete" lists of up to 100 items in all; always 200
    // with one result per item, an error object for an item that failed.
    ApiResult batch(const Json &params);
    // A product of a seed: the rules of a create; an "id" of the seed is kept.
    int seed(const Json &fields);

    const Product *find(int id) const;
    const Product *findBySku(const std::string &sku) const;
    std::size_t size() const { return m_products.size(); }
    Json render(const Product &product) const;

private:
    const Product &insert(const Json &fields, int id);
    const Product &change(int id, const Json &fields);
    Json remove(int id);
    void apply(Product &product, const Json &fields);
    void applySku(Product &product, const Json &fields) const;
    void applyStock(Product &product, const Json &fields) const;
    void applyCategories(Product &product, const Json &fields) const;
    void applyImages(Product &product, const Json &fields);
    std::string uniqueSlug(const std::string &name, int id);
    const Product &place(Product product);
    void count(const Product &product, int delta);
    std::vector<Product>::const_iterator locate(int id) const;
    std::string url(int id) const;

    const StoreContext &m_context;
    IdSequence &m_posts;
    CategoryStore &m_categories;
    MediaStore &m_media;
    std::vector<Product> m_products; // ordered by id
    std::unordered_map<std::string, int> m_bySku;
    std::unordered_map<std::string, int> m_slugNumbers; // slug -> last suffix handed out
};

} // namespace localstore
