/*
 * Builds the empty in-memory tables that the store's JSON answers are converted into, one field
 * per key the answer lists. textFields turns a list of names into fields, and openTable makes a
 * table and creates it. productFields and orderFields are shared between tables that take the same
 * record. The order tables built by orderFields widen two fields that carry whole nested objects.
 */
#include "exchange/store/StoreTables.h"

#include <initializer_list>

namespace {

// Width of the fields that carry an order's nested JSON texts.
constexpr int NestedJsonWidth = 20000;

// Every field gets only its name; width and any other property keep MemField's defaults.
QVector<MemField> textFields(std::initializer_list<const char *> names)
{
    QVector<MemField> fields;
    for (const char *name : names)
        fields.append({ QString::fromLatin1(name) });
    return fields;
}

MemTable openTable(const QString &name, const QVector<MemField> &fields)
{
    // create runs before the table is returned, so callers receive it ready to be filled.
    MemTable table(name, fields);
    table.create();
    return table;
}

// Nested keys such as categories, images and meta_data are single fields here, not tables of their
// own.
QVector<MemField> productFields()
{
    return textFields({ "id", "name", "slug", "permalink", "date_created", "date_created_gmt",
        "date_modified", "date_modified_gmt", "type", "status", "featured", "catalog_visibility",
        "description", "short_description", "sku", "price", "regular_price", "sale_price",
        "date_on_sale_from", "date_on_sale_from_gmt", "date_on_sale_to", "date_on_sale_to_gmt",
        "on_sale", "purchasable", "total_sales", "virtual", "downloadable", "downloads",
        "download_limit", "download_expiry", "external_url", "button_text", "tax_status",
        "tax_class", "manage_stock", "stock_quantity", "backorders", "backorders_allowed",
        "backordered", "sold_individually", "weight", "dimensions", "shipping_required",
        "shipping_taxable", "shipping_class", "shipping_class_id", "reviews_allowed",
        "average_rating", "rating_count", "upsell_ids", "cross_sell_ids", "parent_id",
        "purchase_note", "categories", "tags", "images", "attributes", "default_attributes",
        "variations", "grouped_products", "menu_order", "price_html", "related_ids", "meta_data",
        "stock_status", "_links" });
}

QVector<MemField> orderFields()
{
    QVector<MemField> fields = textFields(
        { "id", "parent_id", "status", "currency", "version", "prices_include_tax", "date_created",
            "date_modified", "discount_total", "discount_tax", "shipping_total", "shipping_tax",
            "cart_tax", "total", "total_tax", "customer_id", "order_key", "billing", "shipping",
            "payment_method", "payment_method_title", "transaction_id", "customer_ip_address",
            "customer_user_agent", "created_via", "customer_note", "date_completed", "date_paid",
            "cart_hash", "number", "meta_data", "line_items", "tax_lines", "shipping_lines",
            "fee_lines", "coupon_lines", "refunds", "date_created_gmt", "date_modified_gmt",
            "date_completed_gmt", "date_paid_gmt", "currency_symbol", "_links" });
    // Only billing and line_items get NestedJsonWidth; shipping, meta_data and the other nested
    // keys keep the default width.
    for (MemField &field : fields) {
        if (field.name == QLatin1String("billing") || field.name == QLatin1String("line_items"))
            field.width = NestedJsonWidth;
    }
    return fields;
}

} // namespace

// Opened at once; it takes the answers of the category listing calls.
MemTable cdsCategoriesTable()
{
    return openTable(QStringLiteral("cdsCategories"),
        textFields({ "id", "name", "slug", "parent", "description", "display", "image",
            "menu_order", "count", "_links" }));
}

MemTable cdsProductsAuxTable()
{
    return openTable(QStringLiteral("cdsProductsAux"), productFields());
}

MemTable cdsProductsTable()
{
    return openTable(QStringLiteral("cdsProducts"), productFields());
}

// The fields follow the keys of a media item, the answer to an image upload.
MemTable cdsProductImageTable()
{
    return openTable(QStringLiteral("cdsProductImage"),
        textFields({ "id", "date", "date_gmt", "guid", "modified", "modified_gmt", "slug", "status",
            "type", "link", "title", "author", "comment_status", "ping_status", "template", "meta",
            "permalink_template", "generated_slug", "description", "caption", "alt_text",
            "media_type", "mime_type", "media_details", "post", "source_url", "missing_image_sizes",
            "_links" }));
}

// Uses the same orderFields list, so cdsOrder holds billing and line_items at the widened size.
MemTable cdsOrderTable()
{
    return openTable(QStringLiteral("cdsOrder"), orderFields());
}

// Built but not created. The item fields from id to price come first, then parent_name, then names
// that also appear in orderFields from parent_id on. No field is widened here.
MemTable cdsOrderItensTable()
{
    return MemTable(QStringLiteral("cdsOrderItens"),
        textFields({ "id", "name", "product_id", "variation_id", "quantity", "tax_class",
            "subtotal", "subtotal_tax", "total", "total_tax", "taxes", "meta_data", "sku", "price",
            "parent_name", "parent_id", "status", "currency", "version", "prices_include_tax",
            "date_created", "date_modified", "discount_total", "discount_tax", "shipping_total",
            "shipping_tax", "cart_tax", "customer_id", "order_key", "billing", "shipping",
            "payment_method", "payment_method_title", "transaction_id", "customer_ip_address",
            "customer_user_agent", "created_via", "customer_note", "date_completed", "date_paid",
            "cart_hash", "number", "line_items", "tax_lines", "shipping_lines", "fee_lines",
            "coupon_lines", "refunds", "date_created_gmt", "date_modified_gmt",
            "date_completed_gmt", "date_paid_gmt", "currency_symbol", "_links" }));
}

// The names match the keys of one billing address, which cdsOrder keeps as a whole JSON text in
// its billing field.
MemTable cdsBillingTable()
{
    return MemTable(QStringLiteral("cdsBilling"),
        textFields({ "first_name", "last_name", "company", "address_1", "address_2", "city",
            "state", "postcode", "country", "email", "phone" }));
}
