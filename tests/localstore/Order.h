#pragma once

#include "localstore/ApiResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace localstore {

struct OrderLine {
    int id = 0;
    std::string name;
    int productId = 0;
    Json quantity = 1; // a number, an integer unless a seed says otherwise
    std::string total; // "21.00"
    Json sku; // text, or null for a product the store does not know
    double price = 0; // a JSON number in the answer
    Json image; // {"id", "src"}
};

struct ShippingLine {
    int id = 0;
    std::string methodId;
    std::string methodTitle;
    std::string total;
};

struct Order {
    int id = 0;
    std::string status = "pending";
    std::string orderKey;
    Json billing; // the eleven members of an order's billing, all text
    Json shipping; // its ten shipping members
    std::string paymentMethod;
    std::string paymentMethodTitle;
    std::string customerNote;
    long long customerId = 0;
    std::string shippingTotal = "0.00";
    std::string total = "0.00";
    std::vector<OrderLine> lines;
    std::vector<ShippingLine> shippingLines;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::optional<std::int64_t> paid;
    std::optional<std::int64_t> completed;
};

} // namespace localstore
