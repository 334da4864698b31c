/*
 * Converts amounts between the store's text forms. formatDecimal turns typed text into the stored
 * decimal. money renders a double with two decimals and a point. displayMoney builds on money,
 * grouping thousands and swapping in the shop's separators.
 */
#include "localstore/WcNumbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace localstore {

std::string formatDecimal(std::string_view text, char decimalSeparator)
{
    std::string unified(text);
    // Separators become "." first, so with "," as separator "1.234,56" becomes "1.234.56". Only
    // the dot at index 5 is kept below, which gives "1234.56".
    for (char &c : unified) {
        if (c == decimalSeparator)
            c = '.';
    }
    const std::size_t lastDot = unified.rfind('.');
    // The last "." survives only when something follows it.
    const bool keepLast = lastDot != std::string::npos && lastDot + 1 < unified.size();
    std::string out;
    for (std::size_t i = 0; i < unified.size(); ++i) {
        const char c = unified[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-'
            || (c == '.' && keepLast && i == lastDot))
            out += c;
    }
    return out;
}

std::string money(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

std::string displayMoney(double value, char decimalSeparator)
{
    // The thousands mark is the other of "," and "."; any separator but "," gets "," as thousands
    // mark.
    const char thousands = decimalSeparator == ',' ? '.' : ',';
    // Formats the absolute value so the "-" never enters the grouping; the sign is put back on the
    // return line.
    const std::string plain = money(std::fabs(value));
    const std::size_t dot = plain.find('.');
    std::string whole = plain.substr(0, dot);
    // Marks are inserted from the right every three digits and stop before index 0. For "1234567",
    // i=4 gives "1234,567", then i=1 gives "1,234,567".
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<std::size_t>(i), 1, thousands);
    return (value < 0 ? "-" : "") + whole + decimalSeparator + plain.substr(dot + 1);
}

} // namespace localstore
