/*
 * Serves the product routes from a vector of products kept sorted by id, with an SKU index and a
 * map of slug counters beside it. Reads find products by binary search or through the SKU index
 * and turn them into JSON with renderProduct. Writes go through insert or change, which fill a
 * Product with apply and its per-field helpers and then hand it to place. place keeps the SKU
 * index and the category product counts in step, and remove undoes the same bookkeeping. Failures
 * are thrown as ApiError, and batch catches them item by item.
 */
#include "localstore/ProductStore.h"

#include "localstore/Paging.h"
#include "localstore/Params.h"
#include "localstore/ProductView.h"
#include "localstore/Slug.h"
#include "localstore/WcNumbers.h"
#include "localstore/WpText.h"

#include <algorithm>
#include <functional>

namespace localstore {

namespace {

// The caller picks the status: 404 when get or delete misses, 400 when an update names an unknown
// id.
ApiError invalidId(int status)
{
    return ApiError(status, "woocommerce_rest_product_invalid_id", "Invalid ID.");
}

// A member that is absent, unset or not an array yields an empty array, so batch loops over
// nothing instead of failing.
Json listOf(const Json &params, const char *name)
{
    return isSet(params, name) && params[name].is_array() ? params[name] : Json::array();
}

// One item of a batch: its result, or {"id", "error"} when it failed.
Json batchItem(const Json &id, const std::function<Json()> &work)
{
    // Only ApiError becomes an item result; any other exception leaves batch altogether.
    try {
        return work();
    } catch (const ApiError &error) {
        return { { "id", id }, { "error", error.body() } };
    }
}

// Splits at every comma and trims each part, keeping empty parts: "a, ,b" gives "a", "", "b", and
// an empty text gives one empty part.
std::vector<std::string> splitComma(const std::string &text)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // The loop runs while begin <= size, so a trailing comma still yields a last empty part; begin
    // passes size only after the final part.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find(',', begin), text.size());
        parts.push_back(trim(text.substr(begin, end - begin)));
        begin = end + 1;
    }
    return parts;
}

} // namespace

// Only references are kept, so the context, the id sequence and both stores must outlive this
// store.
ProductStore::ProductStore(
    const StoreContext &context, IdSequence &posts, CategoryStore &categories, MediaStore &media)
    : m_context(context)
    , m_posts(posts)
    , m_categories(categories)
    , m_media(media)
{
}

ApiResult ProductStore::list(const Json &params) const
{
    const Paging paging = readPaging(params);
    ApiResult result { 200, Json::array(), {} };
    // With "sku", only products found by the listed SKUs are paged, highest id first, and the
    // totals count the matches instead of the whole store.
    if (isSet(params, "sku")) {
        std::vector<const Product *> found;
        for (const std::string &sku : splitComma(textOf(params["sku"]))) {
            if (const Product *product = findBySku(sku))
                found.push_back(product);
        }
        std::sort(found.begin(), found.end(),
            [](const Product *a, const Product *b) { return a->id > b->id; });
        // An offset past the end of the matches yields an empty body while the totals are still
        // set.
        for (std::size_t i = paging.offset();
             i < found.size() && i < paging.offset() + paging.perPage; ++i)
            result.body.push_back(render(*found[i]));
        addTotals(result, found.size(), paging);
        return result;
    }
    // Newest first, as WooCommerce lists by date; ids grow with the date here.
    for (std::size_t i = paging.offset();
         i < m_products.size() && i < paging.offset() + paging.perPage; ++i)
        result.body.push_back(render(m_products[m_products.size() - 1 - i]));
    // The index size-1-i walks the id-ordered vector backwards, from the highest id down.
    addTotals(result, m_products.size(), paging);
    return result;
}

ApiResult ProductStore::get(int id) const
{
    const Product *product = find(id);
    if (!product)
        throw invalidId(404);
    return { 200, render(*product), {} };
}

ApiResult ProductStore::create(const Json &params)
{
    // An "id" of "" or "0" counts as none; any other value is refused even if no product has it,
    // so only seed can choose an id.
    const std::string id = isSet(params, "id") ? textOf(params["id"]) : "";
    if (!id.empty() && id != "0")
        throw ApiError(400, "woocommerce_rest_product_exists", "Cannot create existing product.");
    const Product &product = insert(params, 0);
    // 201, with a Location header equal to the product's self link.
    return { 201, render(product), { { "Location", url(product.id) } } };
}

ApiResult ProductStore::update(int id, const Json &params)
{
    return { 200, render(change(id, params)), {} };
}

ApiResult ProductStore::batch(const Json &params)
{
    const Json creates = listOf(params, "create");
    const Json updates = listOf(params, "update");
    const Json deletes = listOf(params, "delete");
    // The limit counts the three lists together: 60 creates plus 41 deletes refuse the whole
    // request before any item runs.
    if (creates.size() + updates.size() + deletes.size() > 100)
        throw ApiError(413, "woocommerce_rest_request_entity_too_large",
            "Unable to accept more than 100 items for this request.");
    Json answer = Json::object();
    // Creates run first, then updates, then deletes, each on its own; a failing item undoes
    // nothing done before it.
    for (const Json &item : creates)
        answer["create"].push_back(
            batchItem(0, [&] { return create(item.is_object() ? item : Json::object()).body; }));
    for (const Json &item : updates) {
        // An update item that is not an object or has no "id" reports id null in its result.
        const Json id = item.is_object() ? item.value("id", Json(nullptr)) : Json(nullptr);
        answer["update"].push_back(
            batchItem(id, [&] { return render(change(static_cast<int>(intvalOf(id)), item)); }));
    }
    // Delete entries are bare ids, not objects.
    for (const Json &id : deletes)
        answer["delete"].push_back(
            batchItem(id, [&] { return remove(static_cast<int>(intvalOf(id))); }));
    // PHP writes an empty result array as [].
    return { 200, answer.empty() ? Json::array() : answer, {} };
}

int ProductStore::seed(const Json &fields)
{
    // A missing or zero "id" draws the next id, as create does; a nonzero id already held is
    // refused.
    const int id = static_cast<int>(intvalOf(fields.value("id", Json(0))));
    if (id != 0 && find(id))
        throw ApiError(
            400, "woocommerce_rest_product_exists", "A product with this id already exists.");
    return insert(fields, id).id;
}

// apply runs first, so an invalid SKU or image id throws before an id is taken or anything is
// stored.
const Product &ProductStore::insert(const Json &fields, int id)
{
    Product product;
    apply(product, fields);
    // The default category is added only when "categories" is absent; a list sent empty is handled
    // in applyCategories.
    if (!isSet(fields, "categories") && m_categories.defaultId() != 0)
        product.categoryIds = { m_categories.defaultId() };
    product.id = id != 0 ? id : m_posts.next();
    // The id is reserved in the shared sequence whether it was given or drawn from it.
    m_posts.reserve(product.id);
    // A name that is empty after trimming becomes "Product" before the slug is made from it.
    if (product.name.empty())
        product.name = "Product";
    // The slug is set only here; change never recomputes it, so a rename keeps the old slug.
    product.slug = uniqueSlug(product.name, product.id);
    // A new product's created and modified times are one and the same timestamp.
    product.created = product.modified = m_context.now();
    return place(std::move(product));
}

const Product &ProductStore::change(int id, const Json &fields)
{
    const Product *current = find(id);
    if (!current)
        throw invalidId(400);
    // Fields are applied to a copy, so a throw in apply leaves the stored product as it was.
    Product changed = *current;
    apply(changed, fields);
    changed.modified = m_context.now();
    return place(std::move(changed));
}

Json ProductStore::remove(int id)
{
    const auto at = locate(id);
    if (at == m_products.end() || at->id != id)
        throw invalidId(404);
    // Rendered before erasing, so the answer shows the product as it stood; its category counts
    // are then decremented.
    Json answer = render(*at);
    count(*at, -1);
    m_bySku.erase(at->sku);
    m_products.erase(at);
    return answer;
}

// WooCommerce's prepare_object_for_database for the members a client may send.
void ProductStore::apply(Product &product, const Json &fields)
{
    // Sets the target only when the field is set; stripSlashes runs on name and the descriptions,
    // while type, status and catalog_visibility are taken as sent.
    const auto text = [&](const char *name, std::string &target, bool unslash) {
        if (isSet(fields, name))
            target = unslash ? stripSlashes(textOf(fields[name])) : textOf(fields[name]);
    };
    text("name", product.name, true);
    // The trim runs even when no name is sent, so an update also trims the stored name.
    product.name = trim(product.name);
    text("type", product.type, false);
    text("status", product.status, false);
    text("catalog_visibility", product.catalogVisibility, false);
    text("description", product.description, true);
    text("short_description", product.shortDescription, true);
    if (isSet(fields, "featured"))
        product.featured = boolOf(fields["featured"]);
    if (isSet(fields, "menu_order"))
        product.menuOrder = intvalOf(fields["menu_order"]);
    applySku(product, fields);
    // Prices and weight go through formatDecimal with the context's decimal separator.
    for (auto [name, target] : { std::pair { "regular_price", &product.regularPrice },
             std::pair { "sale_price", &product.salePrice },
             std::pair { "weight", &product.weight } }) {
        if (isSet(fields, name))
            *target = formatDecimal(textOf(fields[name]), m_context.decimalSeparator);
    }
    applyStock(product, fields);
    applyCategories(product, fields);
    applyImages(product, fields);
}

void ProductStore::applySku(Product &product, const Json &fields) const
{
    if (!isSet(fields, "sku"))
        return;
    // The SKU is sanitized, then unslashed; an empty result clears the SKU and never conflicts.
    const std::string sku = stripSlashes(sanitizeTextField(textOf(fields["sku"])));
    const Product *holder = sku.empty() ? nullptr : findBySku(sku);
    // The holder being this same product is no conflict, so an update may resend its own SKU.
    if (holder && holder->id != product.id) {
        std::string suggestion;
        // The suggestion is the first free "sku-N" counting from 1: if "A-1" is taken and "A-2" is
        // not, it is "A-2".
        for (int number = 1; suggestion.empty() || findBySku(suggestion); ++number)
            suggestion = sku + "-" + std::to_string(number);
        throw ApiError(400, "product_invalid_sku", "Invalid or duplicated SKU.",
            { { "resource_id", holder->id }, { "unique_sku", suggestion } });
    }
    product.sku = sku;
}

// The quantity counts only where the stock is managed; elsewhere it is null.
void ProductStore::applyStock(Product &product, const Json &fields) const
{
    // When stock stays managed and no quantity is sent, the stored quantity is kept.
    if (isSet(fields, "manage_stock"))
        product.manageStock = boolOf(fields["manage_stock"]);
    if (!product.manageStock)
        product.stockQuantity.reset();
    else if (isSet(fields, "stock_quantity"))
        product.stockQuantity = intvalOf(fields["stock_quantity"]);
}

// Entries without an id (null included) are skipped, unknown ids are dropped,
// and a list left empty puts the product into the default category.
void ProductStore::applyCategories(Product &product, const Json &fields) const
{
    if (!isSet(fields, "categories"))
        return;
    std::vector<int> ids;
    for (const Json &entry :
        fields["categories"].is_array() ? fields["categories"] : Json::array()) {
        // Entries that are not objects or have no id count as 0 and are skipped; a repeated id is
        // kept once, at its first place.
        const int id
            = entry.is_object() && isSet(entry, "id") ? static_cast<int>(intvalOf(entry["id"])) : 0;
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    // The default is added before unknown ids are dropped, so a list of only unknown ids ends
    // empty, without the default.
    if (ids.empty() && m_categories.defaultId() != 0)
        ids.push_back(m_categories.defaultId());
    std::erase_if(ids, [this](int id) { return m_categories.find(id) == nullptr; });
    product.categoryIds = ids;
}

void ProductStore::applyImages(Product &product, const Json &fields)
{
    if (!isSet(fields, "images"))
        return;
    std::vector<int> ids;
    // An empty "images" array clears every image; entries that are not objects are skipped.
    for (const Json &entry : fields["images"].is_array() ? fields["images"] : Json::array()) {
        if (!entry.is_object())
            continue;
        // The sign is dropped, so an id of -5 names image 5.
        const long long id = isSet(entry, "id") ? std::llabs(intvalOf(entry["id"])) : 0;
        const std::string src = isSet(entry, "src") ? textOf(entry["src"]) : "";
        if (id != 0 && !m_media.find(static_cast<int>(id)))
            throw ApiError(400, "woocommerce_product_invalid_image_id",
                "#" + std::to_string(id) + " is an invalid image ID.");
        // src is used only when there is no id; an entry with neither adds nothing.
        if (id != 0)
            ids.push_back(static_cast<int>(id));
        else if (!src.empty())
            ids.push_back(m_media.adopt(src));
    }
    product.imageIds = ids;
}

// wp_unique_post_slug: a taken slug gets "-2", "-3"... A name without one
// usable character gets the id.
std::string ProductStore::uniqueSlug(const std::string &name, int id)
{
    // A slug made from the id is not recorded in m_slugNumbers.
    const std::string base = sanitizeTitle(name);
    if (base.empty())
        return std::to_string(id);
    // The first product with base "shirt" records it with counter 1 and gets "shirt"; the next
    // gets "shirt-2". The loop skips a suffix already recorded as a slug, so if "shirt-2" was
    // already some product's base, the next "Shirt" gets "shirt-3".
    const auto [entry, fresh] = m_slugNumbers.try_emplace(base, 1);
    if (fresh)
        return base;
    std::string candidate;
    do
        candidate = base + "-" + std::to_string(++entry->second);
    while (m_slugNumbers.count(candidate) != 0);
    // The suffixed slug is recorded too, so a later name that sanitizes to it is suffixed in turn.
    m_slugNumbers.emplace(candidate, 1);
    return candidate;
}

const Product &ProductStore::place(Product product)
{
    // Turns the const_iterator from locate into a mutable iterator by its offset.
    auto at = m_products.begin() + (locate(product.id) - m_products.cbegin());
    if (at != m_products.end() && at->id == product.id) {
        // The old version's counts come off before the new one's go on, so moving a product
        // between categories moves the counts.
        count(*at, -1);
        if (at->sku != product.sku)
            m_bySku.erase(at->sku);
        *at = std::move(product);
    } else {
        // Inserting at the lower bound keeps the vector ordered by id; a seeded id may land in the
        // middle.
        at = m_products.insert(at, std::move(product));
    }
    count(*at, +1);
    // An empty SKU is never indexed.
    if (!at->sku.empty())
        m_bySku[at->sku] = at->id;
    return *at;
}

void ProductStore::count(const Product &product, int delta)
{
    for (int id : product.categoryIds)
        m_categories.countProduct(id, delta);
}

std::vector<Product>::const_iterator ProductStore::locate(int id) const
{
    // The first product with an id not below the wanted one; callers must check that the id is
    // equal, and the vector must stay sorted by id.
    return std::lower_bound(m_products.begin(), m_products.end(), id,
        [](const Product &product, int wanted) { return product.id < wanted; });
}

const Product *ProductStore::find(int id) const
{
    const auto at = locate(id);
    return at != m_products.end() && at->id == id ? &*at : nullptr;
}

const Product *ProductStore::findBySku(const std::string &sku) const
{
    const auto found = m_bySku.find(sku);
    // Goes through find, so an index entry with no product behind it yields null.
    return found == m_bySku.end() ? nullptr : find(found->second);
}

Json ProductStore::render(const Product &product) const
{
    return renderProduct(product, m_context, m_categories, m_media);
}

std::string ProductStore::url(int id) const
{
    return m_context.baseUrl + "/wp-json/wc/v3/products/" + std::to_string(id);
}

} // namespace localstore
