/*
 * Builds the table of REST routes once, each with a method list, a case-insensitive regex over the
 * whole path, the denial code and message, and a handler bound to one of the StoreState's stores.
 * find trims trailing slashes, tries the routes in table order and gives back the numeric captures
 * as ints. The handlers hold references to the stores, so the StoreState must outlive the Router.
 */
#include "localstore/Router.h"

#include <climits>

namespace localstore {

namespace {

const std::string cannotList = "Sorry, you cannot list resources.";
const std::string cannotView = "Sorry, you cannot view this resource.";
const std::string cannotCreate = "Sorry, you are not allowed to create resources.";
const std::string cannotEdit = "Sorry, you are not allowed to edit this resource.";
const std::string cannotBatch = "Sorry, you are not allowed to batch manipulate this resource.";

int idOf(const std::string &digits)
{
    // More than 9 digits becomes INT_MAX so stoi cannot overflow: "12345678901" and even
    // "0000000001" give INT_MAX.
    return digits.size() > 9 ? INT_MAX : std::stoi(digits);
}

} // namespace

Router::Router(StoreState &state)
{
    CategoryStore &categories = state.categories;
    ProductStore &products = state.products;
    OrderStore &orders = state.orders;
    MediaStore &media = state.media;
    // One route entry takes all three editing methods.
    const std::string editing = "POST,PUT,PATCH";

    add("GET", "/wc/v3/products/categories", "woocommerce_rest_cannot_view", cannotList,
        [&](auto &, auto &params) { return categories.list(params); });
    add("POST", "/wc/v3/products/categories", "woocommerce_rest_cannot_create", cannotCreate,
        [&](auto &, auto &params) { return categories.create(params); });
    add("GET", "/wc/v3/products/categories/(\\d+)", "woocommerce_rest_cannot_view", cannotView,
        [&](auto &ids, auto &) { return categories.get(ids[0]); });
    add(editing, "/wc/v3/products/categories/(\\d+)", "woocommerce_rest_cannot_edit", cannotEdit,
        [&](auto &ids, auto &params) { return categories.update(ids[0], params); });

    add("GET", "/wc/v3/products", "woocommerce_rest_cannot_view", cannotList,
        [&](auto &, auto &params) { return products.list(params); });
    add("POST", "/wc/v3/products", "woocommerce_rest_cannot_create", cannotCreate,
        [&](auto &, auto &params) { return products.create(params); });
    // The batch path cannot be taken by the numeric route, since "(\d+)" needs digits.
    add(editing, "/wc/v3/products/batch", "woocommerce_rest_cannot_batch", cannotBatch,
        [&](auto &, auto &params) { return products.batch(params); });
    add("GET", "/wc/v3/products/(\\d+)", "woocommerce_rest_cannot_view", cannotView,
        [&](auto &ids, auto &) { return products.get(ids[0]); });
    add(editing, "/wc/v3/products/(\\d+)", "woocommerce_rest_cannot_edit", cannotEdit,
        [&](auto &ids, auto &params) { return products.update(ids[0], params); });

    add("GET", "/wc/v3/orders", "woocommerce_rest_cannot_view", cannotList,
        [&](auto &, auto &params) { return orders.list(params); });
    add("GET", "/wc/v3/orders/(\\d+)", "woocommerce_rest_cannot_view", cannotView,
        [&](auto &ids, auto &) { return orders.get(ids[0]); });
    add(editing, "/wc/v3/orders/(\\d+)", "woocommerce_rest_cannot_edit", cannotEdit,
        [&](auto &ids, auto &params) { return orders.update(ids[0], params); });

    // Uploads are routed under wc/v2, not wc/v3.
    add("POST", "/wc/v2/media", "rest_cannot_create",
        "Sorry, you are not allowed to create posts as this user.",
        [&](auto &, auto &params) { return media.upload(params); });
}

void Router::add(const std::string &methods, const std::string &path, const std::string &deniedCode,
    const std::string &deniedMessage, RouteHandler handler)
{
    // std::regex::icase makes "/WC/V3/Products" match too.
    m_routes.push_back({ methods, std::regex(path, std::regex::icase), deniedCode, deniedMessage,
        std::move(handler) });
}

const Route *Router::find(
    const std::string &method, const std::string &restPath, std::vector<int> &ids) const
{
    std::string path = restPath;
    // Trailing slashes are dropped down to a lone "/", so "/wc/v3/products//" matches
    // "/wc/v3/products".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    for (const Route &route : m_routes) {
        std::smatch match;
        if (!std::regex_match(path, match, route.path))
            continue;
        // The method must equal one item of the comma list exactly, case included; a path match
        // with another method goes on to later routes, and null comes back if none takes it.
        if (("," + route.methods + ",").find("," + method + ",") == std::string::npos)
            continue;
        // ids is reset only when a route is found; on a null result it keeps what it held.
        ids.clear();
        for (std::size_t i = 1; i < match.size(); ++i)
            ids.push_back(idOf(match[i].str()));
        return &route;
    }
    return nullptr;
}

} // namespace localstore
