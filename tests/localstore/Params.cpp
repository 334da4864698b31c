/*
 * Reads loosely typed request values as PHP would: as text, as a checked integer, through intval
 * or floatval, or as a boolean. integerParam joins isSet and integerOf with a range check and
 * throws invalidParam errors carrying WordPress's codes.
 */
#include "localstore/Params.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace localstore {

bool isSet(const Json &params, const std::string &name)
{
    const auto it = params.find(name);
    return it != params.end() && !it->is_null();
}

std::string textOf(const Json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "";
    if (value.is_number())
        return value.dump();
    return {};
}

// A float such as 15.0 and the text "15" or "15.0" pass. "15.5", " 15", "15abc", empty text,
// infinities and other types give nullopt.
std::optional<long long> integerOf(const Json &value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    double number = 0;
    if (value.is_number_float()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        char *end = nullptr;
        number = std::strtod(text.c_str(), &end);
        // The empty check is needed because strtod on "" returns 0 with end already at the
        // terminator. The leading-space check catches what strtod would otherwise skip.
        if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) || *end != '\0')
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number) || std::round(number) != number)
        return std::nullopt;
    return static_cast<long long>(number);
}

// Skips leading whitespace and one sign, then takes digits up to the first non-digit. "  -12abc"
// gives -12, and "abc" or "" gives 0.
long long phpIntval(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

long long intvalOf(const Json &value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float())
        return static_cast<long long>(value.get<double>());
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return value.is_string() ? phpIntval(value.get<std::string>()) : 0;
}

double phpFloatval(std::string_view text)
{
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

bool boolOf(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // A number counts as true only when it equals exactly 1, so 2 and 0.5 are false.
    if (value.is_number())
        return value.get<double>() == 1;
    const std::string text = textOf(value);
    return text == "1" || text == "yes" || text == "true";
}

long long integerParam(const Json &params, const std::string &name, long long fallback,
    long long minimum, long long maximum)
{
    if (!isSet(params, name))
        return fallback;
    const std::optional<long long> value = integerOf(params[name]);
    if (!value)
        throw invalidParam(name, name + " is not of type integer.", "rest_invalid_type");
    if (*value < minimum || *value > maximum) {
        // The message depends on whether a maximum is set: page=0 gives "page must be greater than
        // or equal to 1", and per_page=101 gives "per_page must be between 1 (inclusive) and 100
        // (inclusive)".
        const std::string message = maximum == std::numeric_limits<long long>::max()
            ? name + " must be greater than or equal to " + std::to_string(minimum)
            : name + " must be between " + std::to_string(minimum) + " (inclusive) and "
                + std::to_string(maximum) + " (inclusive)";
        throw invalidParam(name, message, "rest_out_of_bounds");
    }
    return *value;
}

} // namespace localstore
