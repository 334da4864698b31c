/*
 * Turns an Order into the JSON object of the orders endpoint. renderOrder builds every member in
 * one literal: the order's own fields go where they apply, and the rest are constant defaults such
 * as zero taxes and empty lists. Small helpers render the item and shipping line lists, optional
 * dates and the needs_processing flag. Each date appears twice, once shifted by the context's UTC
 * offset and once with offset 0 for the _gmt members. The self, collection and payment addresses
 * are all built from the context's base URL and the order id.
 */
#include "localstore/OrderView.h"

#include "localstore/Params.h"
#include "localstore/WpDate.h"

#include <cmath>

namespace localstore {

namespace {

// Whole values below 1e15 in magnitude become an integer JSON value, so 0.0 dumps as 0 and 12.0 as
// 12, while 12.5 stays a float. The bound keeps the cast to long long in range.
Json number(double value)
{
    // PHP writes a whole float as an integer here ("price": 0).
    if (std::round(value) == value && std::fabs(value) < 1e15)
        return static_cast<long long>(value);
    return value;
}

// Every line gets fixed zero taxes and no variation. Subtotal and total both take line.total, and
// only price is turned into a number; the other amounts stay the text the line holds.
Json lineItems(const Order &order)
{
    Json lines = Json::array();
    for (const OrderLine &line : order.lines) {
        lines.push_back({ { "id", line.id }, { "name", line.name },
            { "product_id", line.productId }, { "variation_id", 0 }, { "quantity", line.quantity },
            { "tax_class", "" }, { "subtotal", line.total }, { "subtotal_tax", "0.00" },
            { "total", line.total }, { "total_tax", "0.00" }, { "taxes", Json::array() },
            { "meta_data", Json::array() }, { "sku", line.sku }, { "price", number(line.price) },
            { "image", line.image }, { "parent_name", nullptr } });
    }
    return lines;
}

Json shippingLines(const Order &order)
{
    Json lines = Json::array();
    for (const ShippingLine &line : order.shippingLines) {
        lines.push_back({ { "id", line.id }, { "method_title", line.methodTitle },
            { "method_id", line.methodId }, { "instance_id", "" }, { "total", line.total },
            { "total_tax", "0.00" }, { "taxes", Json::array() }, { "meta_data", Json::array() } });
    }
    return lines;
}

// A moment the order lacks, such as an unpaid order's payment date, renders as JSON null rather
// than an empty string.
Json date(const std::optional<std::int64_t> &when, int offset)
{
    return when ? Json(wpDate(*when, offset)) : Json(nullptr);
}

// True once any line names a product (non-zero productId). An order with no lines, or only lines
// without a product, gives false.
bool needsProcessing(const Order &order)
{
    for (const OrderLine &line : order.lines) {
        if (line.productId != 0)
            return true;
    }
    return false;
}

} // namespace

Json renderOrder(const Order &order, const StoreContext &context)
{
    const int offset = context.utcOffsetSeconds;
    const std::string self = context.baseUrl + "/wp-json/wc/v3/orders/" + std::to_string(order.id);
    // Editable holds only for pending and on-hold. Unpaid covers pending and failed; needs_payment
    // below also needs the total text, read with phpFloatval, above zero, so a pending order
    // totalling "0.00" reports false.
    const bool editable = order.status == "pending" || order.status == "on-hold";
    const bool unpaid = order.status == "pending" || order.status == "failed";
    const Json empty = Json::array();
    // "number" is the id again, as text; the local and _gmt dates come from the same timestamps,
    // differing only in offset.
    return {
        { "id", order.id }, { "parent_id", 0 }, { "status", order.status }, { "currency", "BRL" },
        { "version", "7.9.0" }, { "prices_include_tax", false },
        { "date_created", wpDate(order.created, offset) },
        { "date_modified", wpDate(order.modified, offset) }, { "discount_total", "0.00" },
        { "discount_tax", "0.00" }, { "shipping_total", order.shippingTotal },
        { "shipping_tax", "0.00" }, { "cart_tax", "0.00" }, { "total", order.total },
        { "total_tax", "0.00" }, { "customer_id", order.customerId },
        { "order_key", order.orderKey }, { "billing", order.billing },
        { "shipping", order.shipping }, { "payment_method", order.paymentMethod },
        { "payment_method_title", order.paymentMethodTitle }, { "transaction_id", "" },
        { "customer_ip_address", "" }, { "customer_user_agent", "" }, { "created_via", "rest-api" },
        { "customer_note", order.customerNote },
        { "date_completed", date(order.completed, offset) },
        { "date_paid", date(order.paid, offset) }, { "cart_hash", "" },
        { "number", std::to_string(order.id) }, { "meta_data", empty },
        { "line_items", lineItems(order) }, { "tax_lines", empty },
        { "shipping_lines", shippingLines(order) }, { "fee_lines", empty },
        { "coupon_lines", empty }, { "refunds", empty },
        { "payment_url",
            context.baseUrl + "/checkout/order-pay/" + std::to_string(order.id)
                + "/?pay_for_order=true&key=" + order.orderKey },
        { "is_editable", editable }, { "needs_payment", unpaid && phpFloatval(order.total) > 0 },
        { "needs_processing", needsProcessing(order) },
        { "date_created_gmt", wpDate(order.created, 0) },
        { "date_modified_gmt", wpDate(order.modified, 0) },
        { "date_completed_gmt", date(order.completed, 0) },
        { "date_paid_gmt", date(order.paid, 0) }, { "currency_symbol", "R$" },
        { "_links",
            { { "self", Json::array({ { { "href", self } } }) },
                { "collection",
                    Json::array({ { { "href", context.baseUrl + "/wp-json/wc/v3/orders" } } }) } } }
    };
}

} // namespace localstore
