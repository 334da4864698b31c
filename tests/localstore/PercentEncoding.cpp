/*
 * Percent-encodes and decodes text in PHP's manner and splits query strings into decoded names and
 * values. Both decoders go through decode and differ only in whether "+" becomes a blank;
 * parseQuery uses the "+" form for names and values alike.
 */
#include "localstore/PercentEncoding.h"

#include <cctype>

namespace localstore {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string decode(std::string_view text, bool plusIsBlank)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The escape is decoded only when two more characters follow and both are hex digits.
        // Otherwise the "%" is copied as it stands, so "%4" at the end or "%zz" stays literal.
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0
            && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string rawUrlEncode(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Reading unsigned chars keeps bytes above 127 positive for the nibble lookups; a blank (32)
    // becomes "%20".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

std::string rawUrlDecode(std::string_view text)
{
    return decode(text, false);
}

std::string urlDecode(std::string_view text)
{
    return decode(text, true);
}

std::map<std::string, std::string> parseQuery(std::string_view query)
{
    std::map<std::string, std::string> params;
    // Empty pairs from "&&" are skipped, and a pair with an empty name is dropped. A name without
    // "=" gets an empty value, and a later duplicate overwrites the earlier one.
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const std::size_t eq = pair.find('=');
        const std::string name = urlDecode(pair.substr(0, eq));
        if (!name.empty())
            params[name]
                = eq == std::string_view::npos ? std::string() : urlDecode(pair.substr(eq + 1));
    }
    return params;
}

} // namespace localstore
