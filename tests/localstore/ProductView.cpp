/*
 * Builds the REST JSON of one product from its stored fields and fills every member the store does
 * not keep with a fixed value. The sale state, price and price_html all come from the regular and
 * sale prices, and categories and images are looked up by id in their stores, where ids that no
 * longer resolve are dropped. Dates appear twice: once in the context's UTC offset and once at
 * offset 0 for the _gmt members.
 */
#include "localstore/ProductView.h"

#include "localstore/Params.h"
#include "localstore/WcNumbers.h"
#include "localstore/WpDate.h"
#include "localstore/WpText.h"

#include <algorithm>

namespace localstore {

namespace {

// Both prices must be set and the regular one strictly higher after phpFloatval: regular "10" with
// sale "10" is not on sale, and a sale price alone is not either.
bool onSale(const Product &product)
{
    return !product.salePrice.empty() && !product.regularPrice.empty()
        && phpFloatval(product.regularPrice) > phpFloatval(product.salePrice);
}

// The amount is parsed again with phpFloatval and written by displayMoney with the given separator
// inside fixed currency markup.
std::string priceTag(const std::string &amount, char decimalSeparator)
{
    return "<span class=\"woocommerce-Price-amount amount\"><bdi><span "
           "class=\"woocommerce-Price-currencySymbol\">&#82;&#36;</span>"
        + displayMoney(phpFloatval(amount), decimalSeparator) + "</bdi></span>";
}

std::string priceHtml(const Product &product, const std::string &price, char decimalSeparator)
{
    // No price gives an empty price_html.
    if (price.empty())
        return {};
    if (!onSale(product))
        return priceTag(price, decimalSeparator);
    // On sale, the regular price is shown struck through (del), then the sale price (ins).
    return "<del aria-hidden=\"true\">" + priceTag(product.regularPrice, decimalSeparator)
        + "</del> <ins>" + priceTag(product.salePrice, decimalSeparator) + "</ins>";
}

// Product categories come sorted by name, as WordPress reads a post's terms.
Json categoryList(const Product &product, const CategoryStore &categories)
{
    std::vector<const Category *> found;
    for (int id : product.categoryIds) {
        if (const Category *category = categories.find(id))
            found.push_back(category);
    }
    // stable_sort compares lowercased names, so categories whose names differ only in case keep
    // their order in categoryIds.
    std::stable_sort(found.begin(), found.end(), [](const Category *a, const Category *b) {
        return lowerAscii(a->name) < lowerAscii(b->name);
    });
    Json list = Json::array();
    for (const Category *category : found)
        list.push_back(categories.brief(*category));
    return list;
}

Json imageList(const Product &product, const StoreContext &context, const MediaStore &media)
{
    Json list = Json::array();
    for (int id : product.imageIds) {
        const Media *image = media.find(id);
        // An image id that no longer resolves is left out.
        if (!image)
            continue;
        // The modified dates repeat the created dates.
        const std::string local = wpDate(image->created, context.utcOffsetSeconds);
        const std::string gmt = wpDate(image->created, 0);
        list.push_back({ { "id", image->id }, { "date_created", local },
            { "date_created_gmt", gmt }, { "date_modified", local }, { "date_modified_gmt", gmt },
            { "src", media.sourceUrl(*image) }, { "name", image->title }, { "alt", "" } });
    }
    return list;
}

Json stockQuantity(const Product &product)
{
    // Null whenever no quantity is stored, which applyStock ensures for unmanaged stock.
    return product.stockQuantity ? Json(*product.stockQuantity) : Json(nullptr);
}

} // namespace

Json renderProduct(const Product &product, const StoreContext &context,
    const CategoryStore &categories, const MediaStore &media)
{
    // The sale price is used only while on sale; otherwise the regular one, and an empty price
    // makes purchasable false and price_html empty.
    const std::string price = onSale(product) ? product.salePrice : product.regularPrice;
    // Only managed stock can be out: a quantity of 0, below 0 or missing gives "outofstock";
    // unmanaged stock is always "instock".
    const bool outOfStock = product.manageStock && product.stockQuantity.value_or(0) <= 0;
    // The same address as ProductStore::url builds for the Location header.
    const std::string self
        = context.baseUrl + "/wp-json/wc/v3/products/" + std::to_string(product.id);
    const Json none = nullptr;
    const Json empty = Json::array();
    return { { "id", product.id }, { "name", product.name }, { "slug", product.slug },
        { "permalink", context.baseUrl + "/product/" + product.slug + "/" },
        { "date_created", wpDate(product.created, context.utcOffsetSeconds) },
        { "date_created_gmt", wpDate(product.created, 0) },
        { "date_modified", wpDate(product.modified, context.utcOffsetSeconds) },
        { "date_modified_gmt", wpDate(product.modified, 0) }, { "type", product.type },
        { "status", product.status }, { "featured", product.featured },
        { "catalog_visibility", product.catalogVisibility }, { "description", product.description },
        { "short_description", product.shortDescription }, { "sku", product.sku },
        { "price", price }, { "regular_price", product.regularPrice },
        { "sale_price", product.salePrice }, { "date_on_sale_from", none },
        { "date_on_sale_from_gmt", none }, { "date_on_sale_to", none },
        { "date_on_sale_to_gmt", none }, { "on_sale", onSale(product) },
        { "purchasable", !price.empty() }, { "total_sales", 0 }, { "virtual", false },
        { "downloadable", false }, { "downloads", empty }, { "download_limit", -1 },
        { "download_expiry", -1 }, { "external_url", "" }, { "button_text", "" },
        { "tax_status", "taxable" }, { "tax_class", "" }, { "manage_stock", product.manageStock },
        { "stock_quantity", stockQuantity(product) }, { "backorders", "no" },
        { "backorders_allowed", false }, { "backordered", false }, { "low_stock_amount", none },
        { "sold_individually", false }, { "weight", product.weight },
        { "dimensions", { { "length", "" }, { "width", "" }, { "height", "" } } },
        { "shipping_required", true }, { "shipping_taxable", true }, { "shipping_class", "" },
        { "shipping_class_id", 0 }, { "reviews_allowed", true }, { "average_rating", "0" },
        { "rating_count", 0 }, { "upsell_ids", empty }, { "cross_sell_ids", empty },
        { "parent_id", 0 }, { "purchase_note", "" },
        { "categories", categoryList(product, categories) }, { "tags", empty },
        { "images", imageList(product, context, media) }, { "attributes", empty },
        { "default_attributes", empty }, { "variations", empty }, { "grouped_products", empty },
        { "menu_order", product.menuOrder },
        { "price_html", priceHtml(product, price, context.decimalSeparator) },
        { "related_ids", empty }, { "meta_data", empty },
        { "stock_status", outOfStock ? "outofstock" : "instock" }, { "has_options", false },
        { "permalink_template", context.baseUrl + "/product/%pagename%/" },
        { "generated_slug", product.slug },
        { "_links",
            { { "self", Json::array({ { { "href", self } } }) },
                { "collection",
                    Json::array(
                        { { { "href", context.baseUrl + "/wp-json/wc/v3/products" } } }) } } } };
}

} // namespace localstore
