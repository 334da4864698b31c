/*
 * Keeps the product categories of the local store in memory and answers their list, get, create
 * and update requests with WordPress's status codes, error codes and rules for names and slugs.
 * Categories live in a map keyed by id. A second index maps each slug to its id, and store() keeps
 * that index in step on every write. Create and seed both go through insert, which validates the
 * parameters, refuses a name clash, picks an id and makes the slug unique, in that order. Update
 * works on a copy of the stored category and writes it back only when every check has passed.
 */
#include "localstore/CategoryStore.h"

#include "localstore/Paging.h"
#include "localstore/Params.h"
#include "localstore/Slug.h"
#include "localstore/WpText.h"

#include <algorithm>
#include <vector>

namespace localstore {

namespace {

// An absent member passes; a member that is present but not a string is refused.
void requireText(const Json &params, const std::string &name)
{
    if (isSet(params, name) && !params[name].is_string())
        throw invalidParam(name, name + " is not of type string.", "rest_invalid_type");
}

void checkTypes(const Json &params)
{
    // After these checks, the later get<std::string>() calls on these members only ever see
    // strings.
    for (const char *name : { "name", "slug", "description", "display" })
        requireText(params, name);
    if (isSet(params, "display")) {
        const std::string display = params["display"].get<std::string>();
        if (display != "default" && display != "products" && display != "subcategories"
            && display != "both")
            throw invalidParam("display",
                "display is not one of default, products, subcategories, and both.",
                "rest_not_in_enum");
    }
    // Checked here so that applyMeta can dereference integerOf's result without checking it again.
    if (isSet(params, "menu_order") && !integerOf(params["menu_order"]))
        throw invalidParam("menu_order", "menu_order is not of type integer.", "rest_invalid_type");
}

ApiError termNotFound()
{
    return ApiError(404, "woocommerce_rest_term_invalid", "Resource does not exist.");
}

} // namespace

CategoryStore::CategoryStore(const StoreContext &context, bool withDefaultCategory)
    : m_context(context)
{
    // With the sequence starting at 15, the default category takes id 15, and the first category
    // created after it gets 16.
    if (withDefaultCategory)
        m_defaultId = insert({ { "name", "Uncategorized" } }, 0);
}

ApiResult CategoryStore::list(const Json &params) const
{
    const Paging paging = readPaging(params);
    std::vector<const Category *> ordered;
    ordered.reserve(m_categories.size());
    for (const auto &entry : m_categories)
        ordered.push_back(&entry.second);
    // WooCommerce lists categories by name.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Category *a, const Category *b) {
        return lowerAscii(a->name) < lowerAscii(b->name);
    });
    ApiResult result { 200, Json::array(), {} };
    // Example: 151 categories, per_page 100, page 2 gives offset 100, so items 100 to 150 are
    // rendered, 51 in all. The totals always count every category, not just the page.
    for (std::size_t i = paging.offset();
         i < ordered.size() && i < paging.offset() + paging.perPage; ++i)
        result.body.push_back(render(*ordered[i]));
    addTotals(result, ordered.size(), paging);
    return result;
}

ApiResult CategoryStore::get(int id) const
{
    const Category *category = find(id);
    if (!category)
        throw termNotFound();
    return { 200, render(*category), {} };
}

ApiResult CategoryStore::create(const Json &params)
{
    // Id 0 tells insert to take the next id from the sequence.
    const int id = insert(params, 0);
    return { 201, render(m_categories.at(id)), { { "Location", url(id) } } };
}

int CategoryStore::seed(const Json &fields)
{
    // An absent "id" defaults to 0, which also means take the next id from the sequence.
    const int id = static_cast<int>(intvalOf(fields.value("id", Json(0))));
    if (id != 0 && find(id))
        throw ApiError(400, "term_exists", "A category with this id already exists.",
            { { "resource_id", id } });
    return insert(fields, id);
}

int CategoryStore::insert(const Json &params, int id)
{
    // Checks run in this order: types, a name present, a name not blank, the parent, then a name
    // clash. The first failure throws before anything is stored or any id is taken.
    checkTypes(params);
    if (!isSet(params, "name"))
        throw missingParam("name");
    const std::string name = termName(params["name"].get<std::string>());
    if (trim(name).empty())
        throw ApiError(400, "empty_term_name", "A name is required for this term.");
    const int parent = readParent(params, 404);
    const std::string givenSlug
        = isSet(params, "slug") ? sanitizeTitle(params["slug"].get<std::string>()) : "";
    const bool slugGiven = !givenSlug.empty();
    std::string slug = slugGiven ? givenSlug : sanitizeTitle(name);
    refuseNameClash(name, slug, slugGiven, parent);

    Category category;
    // A seeded id also moves the sequence past it, so the next automatic id cannot collide with
    // it.
    category.id = id != 0 ? id : m_ids.next();
    m_ids.reserve(category.id);
    category.name = name;
    category.parent = parent;
    // A name without one usable character gets its id as slug, as in WordPress.
    category.slug = slug.empty() ? std::to_string(category.id) : uniqueSlug(slug, parent, 0);
    applyMeta(category, params);
    return store(std::move(category)).id;
}

ApiResult CategoryStore::update(int id, const Json &params)
{
    const Category *current = find(id);
    if (!current)
        throw termNotFound();
    checkTypes(params);
    // Works on a copy, so a throw below leaves the stored category unchanged.
    Category changed = *current;
    if (isSet(params, "parent"))
        changed.parent = readParent(params, 400);
    if (isSet(params, "name"))
        changed.name = termName(params["name"].get<std::string>());
    if (trim(changed.name).empty())
        throw ApiError::withoutData("empty_term_name", "A name is required for this term.");
    // An empty slug, given on purpose, is made again from the name.
    const bool emptySlug
        = isSet(params, "slug") && sanitizeTitle(params["slug"].get<std::string>()).empty();
    if (isSet(params, "slug"))
        changed.slug = emptySlug ? sanitizeTitle(changed.name)
                                 : sanitizeTitle(params["slug"].get<std::string>());
    // When no slug is given, the current slug is kept; its holder is this category, so nothing
    // below changes it.
    const Category *holder = bySlug(changed.slug);
    if (holder && holder->id != id) {
        // A slug given outright that is held elsewhere, with the parent unchanged, is refused. A
        // regenerated slug, or a move to another parent, gets a unique slug instead.
        if (!emptySlug && changed.parent == current->parent)
            throw ApiError::withoutData("duplicate_term_slug",
                "The slug &#8220;" + changed.slug + "&#8221; is already in use by another term.");
        changed.slug = uniqueSlug(changed.slug, changed.parent, id);
    }
    // description, display and menu_order change only when present; the other fields were already
    // set above.
    applyMeta(changed, params);
    return { 200, render(store(std::move(changed))), {} };
}

void CategoryStore::applyMeta(Category &category, const Json &params) const
{
    if (isSet(params, "description"))
        category.description = stripSlashes(params["description"].get<std::string>());
    if (isSet(params, "display"))
        category.display = params["display"].get<std::string>();
    if (isSet(params, "menu_order"))
        category.menuOrder = *integerOf(params["menu_order"]);
}

int CategoryStore::readParent(const Json &params, int unknownStatus) const
{
    if (!isSet(params, "parent"))
        return 0;
    const Json &value = params["parent"];
    // With the strict check off, an empty string means top level. With it on, it falls through to
    // integerOf and is refused.
    const bool lenientEmpty
        = value.is_string() && value.get<std::string>().empty() && !m_context.strictParentType;
    const std::optional<long long> parent = lenientEmpty ? 0 : integerOf(value);
    if (!parent)
        throw invalidParam("parent", "parent is not of type integer.", "rest_invalid_type");
    // Parent 0 is top level and is accepted without a lookup.
    if (*parent != 0 && !find(static_cast<int>(*parent)))
        throw ApiError(
            unknownStatus, "woocommerce_rest_term_invalid", "Parent resource does not exist.");
    return static_cast<int>(*parent);
}

// wp_insert_term: the same name under the same parent is refused unless a new,
// free slug tells the two apart.
void CategoryStore::refuseNameClash(
    const std::string &name, const std::string &slug, bool slugGiven, int parent) const
{
    // Finds the first category under the same parent that passes the given test, in id order.
    const auto sibling = [&](const auto &test) {
        return std::find_if(m_categories.begin(), m_categories.end(),
            [&](const auto &entry) { return entry.second.parent == parent && test(entry.second); });
    };
    const auto match
        = sibling([&](const Category &c) { return lowerAscii(c.name) == lowerAscii(name); });
    if (match == m_categories.end())
        return;
    const Category *slugMatch = bySlug(slug);
    const bool sameSlug = match->second.slug == slug;
    // A new slug, different from the clashing sibling's and held by no one, tells the two apart.
    if (slugGiven && !sameSlug && !slugMatch)
        return;
    const Category *existing = nullptr;
    // Example: "bebidas 096497" with slug "bebidas-096497" next to "Bebidas 096497": the names
    // match once lowercased, but no sibling has the exact name, so the clash is found through the
    // sibling that holds the slug.
    if ((!slugGiven || sameSlug)
        && sibling([&](const Category &c) { return c.name == name; }) != m_categories.end())
        existing = &match->second;
    else if (slugMatch
        && sibling([&](const Category &c) { return c.slug == slug; }) != m_categories.end())
        existing = slugMatch;
    if (existing)
        throw ApiError(400, "term_exists",
            "A term with the name provided already exists with this parent.",
            { { "resource_id", existing->id } });
}

// wp_unique_term_slug: first the slugs of the parents are appended, then "-2", "-3"...
std::string CategoryStore::uniqueSlug(std::string slug, int parent, int self) const
{
    const Category *holder = bySlug(slug);
    if (!holder || holder->id == self)
        return slug;
    std::string parentSuffix;
    // Walks up the ancestors, adding each one's slug, and stops at the first result that no
    // category uses as a slug or as a name. Example: "bebidas-096497" under parent
    // "bebidas-096497" becomes "bebidas-096497-bebidas-096497".
    for (const Category *up = find(parent); up; up = find(up->parent)) {
        parentSuffix += "-" + up->slug;
        if (!slugOrNameTaken(slug + parentSuffix))
            break;
    }
    slug += parentSuffix;
    holder = bySlug(slug);
    if (!holder || holder->id == self)
        return slug;
    // The numeric suffixes check only slugs, starting at "-2" and counting up until one is free.
    for (int number = 2;; ++number) {
        const std::string candidate = slug + "-" + std::to_string(number);
        if (!bySlug(candidate))
            return candidate;
    }
}

const Category *CategoryStore::bySlug(const std::string &slug) const
{
    const auto found = m_bySlug.find(slug);
    return found == m_bySlug.end() ? nullptr : find(found->second);
}

bool CategoryStore::slugOrNameTaken(const std::string &text) const
{
    // The text counts as taken if, once sanitized, it is a slug in use, or if it is exactly a
    // category's name.
    return bySlug(sanitizeTitle(text))
        || std::any_of(m_categories.begin(), m_categories.end(),
            [&](const auto &entry) { return entry.second.name == text; });
}

Category &CategoryStore::store(Category category)
{
    // The old slug is dropped from the index first, so renaming a slug leaves no stale entry
    // behind.
    const auto previous = m_categories.find(category.id);
    if (previous != m_categories.end())
        m_bySlug.erase(previous->second.slug);
    m_bySlug[category.slug] = category.id;
    Category &stored = m_categories[category.id];
    stored = std::move(category);
    return stored;
}

const Category *CategoryStore::find(int id) const
{
    const auto found = m_categories.find(id);
    return found == m_categories.end() ? nullptr : &found->second;
}

void CategoryStore::countProduct(int id, int delta)
{
    // An unknown id is ignored; delta may be negative when a product leaves the category.
    const auto found = m_categories.find(id);
    if (found != m_categories.end())
        found->second.count += delta;
}

Json CategoryStore::brief(const Category &category) const
{
    return { { "id", category.id }, { "name", category.name }, { "slug", category.slug } };
}

Json CategoryStore::render(const Category &category) const
{
    Json links = { { "self", Json::array({ { { "href", url(category.id) } } }) },
        { "collection",
            Json::array(
                { { { "href", m_context.baseUrl + "/wp-json/wc/v3/products/categories" } } }) } };
    // The "up" link is added only for a category that has a parent.
    if (category.parent != 0)
        links["up"] = Json::array({ { { "href", url(category.parent) } } });
    return { { "id", category.id }, { "name", category.name }, { "slug", category.slug },
        { "parent", category.parent }, { "description", category.description },
        { "display", category.display }, { "image", nullptr }, { "menu_order", category.menuOrder },
        { "count", category.count }, { "_links", links } };
}

std::string CategoryStore::url(int id) const
{
    return m_context.baseUrl + "/wp-json/wc/v3/products/categories/" + std::to_string(id);
}

} // namespace localstore
