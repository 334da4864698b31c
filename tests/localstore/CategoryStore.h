#pragma once

#include "localstore/ApiResult.h"
#include "localstore/IdSequence.h"
#include "localstore/StoreContext.h"

#include <map>
#include <string>
#include <unordered_map>

namespace localstore {

struct Category {
    int id = 0;
    std::string name; // as WordPress stores it ("&" as "&amp;")
    std::string slug;
    int parent = 0;
    std::string description;
    std::string display = "default";
    long long menuOrder = 0;
    int count = 0; // products in the category
};

// wp-json/wc/v3/products/categories, with WordPress's rules for names and slugs:
// the same name under the same parent is refused (term_exists), a slug already
// taken gets a suffix ("3-2", or the parent's slug first for a subcategory).
class CategoryStore {
public:
    CategoryStore(const StoreContext &context, bool withDefaultCategory);

    ApiResult list(const Json &params) const;
    ApiResult get(int id) const;
    ApiResult create(const Json &params);
    ApiResult update(int id, const Json &params);
    // A category of a seed: the rules of a create; an "id" of the seed is kept.
    int seed(const Json &fields);

    const Category *find(int id) const;
    std::size_t size() const { return m_categories.size(); }
    // Where products sent without a category go; 0 when the store has none.
    int defaultId() const { return m_defaultId; }
    void countProduct(int id, int delta);
    // {id, name, slug}, as a product lists its categories.
    Json brief(const Category &category) const;
    Json render(const Category &category) const;

private:
    int insert(const Json &params, int id);
    void applyMeta(Category &category, const Json &params) const;
    int readParent(const Json &params, int unknownStatus) const;
    void refuseNameClash(
        const std::string &name, const std::string &slug, bool slugGiven, int parent) const;
    std::string uniqueSlug(std::string slug, int parent, int self) const;
    const Category *bySlug(const std::string &slug) const;
    bool slugOrNameTaken(const std::string &text) const;
    Category &store(Category category);
    std::string url(int id) const;

    const StoreContext &m_context;
    std::map<int, Category> m_categories;
    std::unordered_map<std::string, int> m_bySlug;
    IdSequence m_ids { 15 };
    int m_defaultId = 0;
};

} // namespace localstore
