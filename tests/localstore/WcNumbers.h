#pragma once

#include <string>
#include <string_view>

namespace localstore {

// WooCommerce's wc_format_decimal as prices and weights are stored: the store's
// decimal separator and "." become ".", then everything but digits, "-" and the
// last "." is dropped. With "," as separator "10,5" is 10.5; with "." it is 105.
std::string formatDecimal(std::string_view text, char decimalSeparator);

// An amount of an order: two decimals with a point ("12.50").
std::string money(double value);

// An amount as the shop shows it: two decimals, its own separators ("1.234,50").
std::string displayMoney(double value, char decimalSeparator);

} // namespace localstore
