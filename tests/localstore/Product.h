#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace localstore {

// A simple product as the store keeps it; the other members of its JSON are
// WooCommerce's defaults (ProductView).
struct Product {
    int id = 0;
    std::string name;
    std::string slug;
    std::string type = "simple";
    std::string status = "publish";
    bool featured = false;
    std::string catalogVisibility = "visible";
    std::string description;
    std::string shortDescription;
    std::string sku;
    std::string regularPrice; // as wc_format_decimal left it ("12.5")
    std::string salePrice;
    std::string weight;
    bool manageStock = false;
    std::optional<long long> stockQuantity; // null unless the stock is managed
    std::vector<int> categoryIds;
    std::vector<int> imageIds; // the first is the product image, the rest its gallery
    long long menuOrder = 0;
    std::int64_t created = 0;
    std::int64_t modified = 0;
};

} // namespace localstore
