#pragma once

#include "localstore/ApiResult.h"
#include "localstore/StoreState.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace localstore {

// The path's numeric captures ("products/(\d+)") and the request's parameters.
using RouteHandler = std::function<ApiResult(const std::vector<int> &ids, const Json &params)>;

struct Route {
    std::string methods; // "POST,PUT,PATCH"
    std::regex path; // below /wp-json, without a trailing "/"
    // What WooCommerce answers (401) when the request carries no credentials.
    std::string deniedCode;
    std::string deniedMessage;
    RouteHandler handler;
};

// The REST routes of the store, matched as WordPress matches them: the whole
// path, letter case ignored, a trailing "/" dropped.
class Router {
public:
    explicit Router(StoreState &state);

    // Null when no route takes this method and path.
    const Route *find(
        const std::string &method, const std::string &restPath, std::vector<int> &ids) const;

private:
    void add(const std::string &methods, const std::string &path, const std::string &deniedCode,
        const std::string &deniedMessage, RouteHandler handler);

    std::vector<Route> m_routes;
};

} // namespace localstore
