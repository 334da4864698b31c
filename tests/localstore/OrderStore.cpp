/*
 * Keeps orders in memory, keyed by id, and answers the order routes. seed builds an order from
 * JSON: it resolves each line against the products, adds shipping and a total, then validates and
 * applies the status before storing. list filters by status, walks the orders from the highest id
 * down and pages the result. update changes only the status, the note and existing billing
 * members. Order ids come from the shared post sequence, while line and shipping item ids come
 * from a sequence of this store.
 */
#include "localstore/OrderStore.h"

#include "localstore/OrderView.h"
#include "localstore/Paging.h"
#include "localstore/Params.h"
#include "localstore/WcNumbers.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace localstore {

namespace {

// This order is also the order of the values in the enum error messages.
const std::vector<std::string> orderStatuses = { "pending", "processing", "on-hold", "completed",
    "cancelled", "refunded", "failed", "checkout-draft" };

// "a, b, and c", as WordPress lists the values of an enum.
std::string enumText(const std::vector<std::string> &values)
{
    std::string text;
    // {"a","b","c"} gives "a, b, and c"; two values give "a, and b".
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? "" : i + 1 == values.size() ? ", and " : ", ") + values[i];
    return text;
}

bool isOrderStatus(const std::string &status)
{
    return std::find(orderStatuses.begin(), orderStatuses.end(), status) != orderStatuses.end();
}

// The statuses asked for; "any" (the default) is every status but trash.
std::set<std::string> statusFilter(const Json &params)
{
    // The accepted names are "any" and "trash", then the eight statuses, in that order in the
    // error text.
    std::vector<std::string> accepted = { "any", "trash" };
    accepted.insert(accepted.end(), orderStatuses.begin(), orderStatuses.end());
    const std::string list = isSet(params, "status") ? textOf(params["status"]) : "any";
    std::set<std::string> wanted;
    std::size_t begin = 0;
    // Running while begin <= size makes an empty list or a trailing comma yield an empty item,
    // which is refused. For "pending,aberto" the error names status[1].
    for (int index = 0; begin <= list.size(); ++index) {
        // find returns npos for the last piece, and std::min clamps it to the end of the list.
        const std::size_t end = std::min(list.find(',', begin), list.size());
        const std::string status = list.substr(begin, end - begin);
        if (std::find(accepted.begin(), accepted.end(), status) == accepted.end()) {
            const std::string item = "status[" + std::to_string(index) + "]";
            throw invalidParam(
                "status", item + " is not one of " + enumText(accepted) + ".", "rest_not_in_enum");
        }
        wanted.insert(status);
        begin = end + 1;
    }
    // "any" expands to the eight statuses; "trash" is included only when it is named.
    if (wanted.erase("any") != 0)
        wanted.insert(orderStatuses.begin(), orderStatuses.end());
    return wanted;
}

Json address(const Json &given, bool withEmail)
{
    Json out = Json::object();
    for (const char *name : { "first_name", "last_name", "company", "address_1", "address_2",
             "city", "state", "postcode", "country", "email", "phone" }) {
        // Shipping skips email, giving ten members; billing has all eleven. Each member is text,
        // and "" when missing or when the given value is not an object.
        if (withEmail || std::string(name) != "email")
            out[name] = given.is_object() && isSet(given, name) ? textOf(given[name]) : "";
    }
    return out;
}

std::string orderKey(int id)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeding the generator with the id makes the key depend only on the id: 13 characters drawn
    // from the 62 letters, with sizeof - 1 leaving out the NUL.
    std::mt19937 random(static_cast<unsigned>(id));
    std::string key = "wc_order_";
    for (int i = 0; i < 13; ++i)
        key += letters[random() % (sizeof letters - 1)];
    return key;
}

double numberOf(const Json &value)
{
    // JSON numbers are used as they are; anything else is read through phpFloatval.
    return value.is_number() ? value.get<double>() : phpFloatval(textOf(value));
}

} // namespace

OrderStore::OrderStore(const StoreContext &context, IdSequence &posts, const ProductStore &products,
    const MediaStore &media)
    : m_context(context)
    , m_posts(posts)
    , m_products(products)
    , m_media(media)
{
}

ApiResult OrderStore::list(const Json &params) const
{
    const Paging paging = readPaging(params);
    const std::set<std::string> wanted = statusFilter(params);
    std::vector<const Order *> matching;
    // std::map is ordered by id, so walking it in reverse lists the highest id first.
    for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it) {
        if (wanted.count(it->second.status) != 0)
            matching.push_back(&it->second);
    }
    ApiResult result { 200, Json::array(), {} };
    for (std::size_t i = paging.offset();
         i < matching.size() && i < paging.offset() + paging.perPage; ++i)
        result.body.push_back(render(*matching[i]));
    // The totals count every matching order, not just the ones on this page.
    addTotals(result, matching.size(), paging);
    return result;
}

ApiResult OrderStore::get(int id) const
{
    const Order *order = find(id);
    if (!order)
        throw ApiError(404, "woocommerce_rest_shop_order_invalid_id", "Invalid ID.");
    return { 200, render(*order), {} };
}

// WooCommerce answers an update of an unknown order with 400, as its batch does.
ApiResult OrderStore::update(int id, const Json &params)
{
    // The status is validated before the id is looked up, so an invalid status on an unknown order
    // gives the enum error.
    const std::string status = isSet(params, "status") ? textOf(params["status"]) : "";
    if (isSet(params, "status") && !isOrderStatus(status))
        throw invalidParam(
            "status", "status is not one of " + enumText(orderStatuses) + ".", "rest_not_in_enum");
    const auto found = m_orders.find(id);
    if (found == m_orders.end())
        throw ApiError(400, "woocommerce_rest_shop_order_invalid_id", "Invalid ID.");
    Order &order = found->second;
    // Only a non-empty status changes the order.
    if (!status.empty())
        setStatus(order, status);
    if (isSet(params, "customer_note"))
        order.customerNote = textOf(params["customer_note"]);
    // The members given replace the stored ones; the others stay.
    if (params.contains("billing") && params["billing"].is_object()) {
        // Only names the stored billing already has are replaced; any other names are dropped.
        for (const auto &[name, value] : params["billing"].items()) {
            if (order.billing.contains(name))
                order.billing[name] = textOf(value);
        }
    }
    order.modified = m_context.now();
    return { 200, render(order), {} };
}

int OrderStore::seed(const Json &fields)
{
    Order order;
    // An id of 0, or none given, takes the next value from the post sequence.
    order.id = static_cast<int>(intvalOf(fields.value("id", Json(0))));
    if (order.id != 0 && find(order.id))
        throw ApiError(
            400, "woocommerce_rest_shop_order_exists", "An order with this id already exists.");
    order.id = order.id != 0 ? order.id : m_posts.next();
    m_posts.reserve(order.id);
    order.orderKey = orderKey(order.id);
    order.created = order.modified = m_context.now();
    order.billing = address(fields.value("billing", Json()), true);
    order.shipping = address(fields.value("shipping", Json()), false);
    order.paymentMethod = textOf(fields.value("payment_method", Json("bacs")));
    order.paymentMethodTitle
        = textOf(fields.value("payment_method_title", Json("Transferência bancária")));
    order.customerNote = textOf(fields.value("customer_note", Json("")));
    order.customerId = intvalOf(fields.value("customer_id", Json(0)));
    double itemsTotal = 0;
    // An entry that is not an object becomes a line built from an empty object; each line's total
    // text is added to the items total.
    for (const Json &line : fields.value("line_items", Json::array())) {
        order.lines.push_back(lineFrom(line.is_object() ? line : Json::object()));
        itemsTotal += phpFloatval(order.lines.back().total);
    }
    addShipping(order, fields);
    // A given total is kept as it is; otherwise the items total and the shipping total are added,
    // for example 25.00 + 0.00 gives "25.00".
    order.total = isSet(fields, "total") ? textOf(fields["total"])
                                         : money(itemsTotal + phpFloatval(order.shippingTotal));
    // The status is checked only after the lines and shipping are built; throwing here still
    // stores nothing.
    const std::string status = textOf(fields.value("status", Json("pending")));
    if (!isOrderStatus(status))
        throw invalidParam(
            "status", "status is not one of " + enumText(orderStatuses) + ".", "rest_not_in_enum");
    setStatus(order, status);
    return m_orders.emplace(order.id, std::move(order)).first->first;
}

// A line names its product by "product_id" or "sku"; an unknown product keeps
// what the seed says (name, sku, price) or, like a deleted product, nothing.
OrderLine OrderStore::lineFrom(const Json &fields)
{
    OrderLine line;
    line.id = m_itemIds.next();
    // The product is looked up by id first and by SKU only when that finds nothing.
    const Product *product
        = m_products.find(static_cast<int>(intvalOf(fields.value("product_id", Json(0)))));
    if (!product && isSet(fields, "sku"))
        product = m_products.findBySku(textOf(fields["sku"]));
    // A quantity that is not a number goes through intvalOf.
    line.quantity = fields.value("quantity", Json(1));
    if (!line.quantity.is_number())
        line.quantity = intvalOf(line.quantity);
    // The image id is "" for a known product without a picture and 0 for an unknown one.
    line.image = { { "id", product ? Json("") : Json(0) }, { "src", "" } };
    if (product) {
        line.productId = product->id;
        line.name = product->name;
        line.sku = product->sku;
        // A non-empty sale price wins, so product 11 prices at 3.99.
        line.price
            = phpFloatval(product->salePrice.empty() ? product->regularPrice : product->salePrice);
        if (const Media *image
            = product->imageIds.empty() ? nullptr : m_media.find(product->imageIds.front()))
            line.image = { { "id", image->id }, { "src", m_media.sourceUrl(*image) } };
    }
    // A given name replaces the product's name.
    if (isSet(fields, "name"))
        line.name = textOf(fields["name"]);
    // For an unknown product the SKU is the given text, or null when none is given.
    if (!product)
        line.sku = isSet(fields, "sku") ? Json(textOf(fields["sku"])) : Json(nullptr);
    if (isSet(fields, "price"))
        line.price = numberOf(fields["price"]);
    // Without a given total, the total is price × quantity, for example 12.5 × 2 gives "25.00".
    line.total = isSet(fields, "total") ? textOf(fields["total"])
                                        : money(line.price * numberOf(line.quantity));
    return line;
}

// "shipping_lines" as WooCommerce takes them, or only a "shipping_total".
void OrderStore::addShipping(Order &order, const Json &fields)
{
    double shipping = 0;
    // Entries that are not objects are skipped; method and title default to a flat rate, and total
    // defaults to "0".
    for (const Json &given : fields.value("shipping_lines", Json::array())) {
        if (!given.is_object())
            continue;
        ShippingLine line { m_itemIds.next(), textOf(given.value("method_id", Json("flat_rate"))),
            textOf(given.value("method_title", Json("Frete fixo"))),
            money(numberOf(given.value("total", Json("0")))) };
        shipping += phpFloatval(line.total);
        order.shippingLines.push_back(line);
    }
    order.shippingTotal = money(shipping);
    // shipping_total is used only when no shipping line was given, and it adds one flat-rate line
    // carrying that text.
    if (order.shippingLines.empty() && isSet(fields, "shipping_total")) {
        order.shippingTotal = textOf(fields["shipping_total"]);
        order.shippingLines.push_back(
            { m_itemIds.next(), "flat_rate", "Frete fixo", order.shippingTotal });
    }
}

// Paying (processing, completed) stamps date_paid, completing stamps date_completed.
void OrderStore::setStatus(Order &order, const std::string &status) const
{
    order.status = status;
    // date_paid is stamped once: returning to processing later keeps the first stamp. Completing
    // an unpaid order stamps both dates.
    if ((status == "processing" || status == "completed") && !order.paid)
        order.paid = m_context.now();
    if (status == "completed" && !order.completed)
        order.completed = m_context.now();
}

const Order *OrderStore::find(int id) const
{
    const auto found = m_orders.find(id);
    return found == m_orders.end() ? nullptr : &found->second;
}

Json OrderStore::render(const Order &order) const
{
    return renderOrder(order, m_context);
}

} // namespace localstore
