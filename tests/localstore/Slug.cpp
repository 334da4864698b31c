/*
 * Turns a title into a slug. sanitizeTitle strips tags, replaces two-byte UTF-8 letters found in a
 * lazily built table with ASCII, and percent-encodes every other byte of 0x80 or above while
 * lowering ASCII. It then applies a fixed sequence of literal replacements and regexes that turn
 * separators into single dashes and trim dashes from both ends.
 */
#include "localstore/Slug.h"

#include "localstore/WpText.h"

#include <cctype>
#include <map>
#include <regex>

namespace localstore {

namespace {

// WordPress's remove_accents for the Latin-1 letters.
const std::map<char32_t, std::string> &accentFree()
{
    // Built once, on the first call, by an immediately invoked lambda; C++ makes that
    // initialisation of a function-local static thread-safe.
    static const std::map<char32_t, std::string> table = [] {
        std::map<char32_t, std::string> t;
        const auto range = [&t](char32_t first, char32_t last, const char *plain) {
            for (char32_t c = first; c <= last; ++c)
                t[c] = plain;
        };
        range(0xC0, 0xC5, "A");
        t[0xC6] = "AE";
        t[0xC7] = "C";
        range(0xC8, 0xCB, "E");
        range(0xCC, 0xCF, "I");
        t[0xD0] = "D";
        t[0xD1] = "N";
        range(0xD2, 0xD6, "O");
        t[0xD8] = "O";
        range(0xD9, 0xDC, "U");
        t[0xDD] = "Y";
        t[0xDE] = "TH";
        t[0xDF] = "s";
        range(0xE0, 0xE5, "a");
        t[0xE6] = "ae";
        t[0xE7] = "c";
        range(0xE8, 0xEB, "e");
        range(0xEC, 0xEF, "i");
        t[0xF0] = "d";
        t[0xF1] = "n";
        range(0xF2, 0xF6, "o");
        t[0xF8] = "o";
        range(0xF9, 0xFC, "u");
        t[0xFD] = "y";
        t[0xFE] = "th";
        t[0xFF] = "y";
        t[0xAA] = "a";
        t[0xBA] = "o";
        return t;
    }();
    return table;
}

// Two-byte UTF-8 sequences of the table become ASCII; everything else stays.
std::string removeAccents(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A lead byte of the form 110xxxxx starts a two-byte sequence, and i + 1 < size keeps the
        // second byte in range. Lead 0xC3 with next byte 0xA9 gives (0x03 << 6) | 0x29 = 0xE9,
        // which falls in the 0xE8..0xEB range and becomes "e".
        if ((lead & 0xE0) == 0xC0 && i + 1 < text.size()) {
            const char32_t code
                = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            const auto found = accentFree().find(code);
            if (found != accentFree().end()) {
                out += found->second;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Keeps valid %XX octets, drops other "%", lowers ASCII and writes other bytes as %xx.
std::string encodeOctets(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must exist and be hexadecimal. A "%" without them writes nothing and is
            // dropped.
            if (i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += '%';
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
                i += 2;
            }
        } else if (c >= 0x80) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        } else {
            out += static_cast<char>(std::tolower(c));
        }
    }
    return out;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // The search resumes after the inserted text, so a replacement that itself contains from is
    // not scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string sanitizeTitle(std::string_view title)
{
    static const std::regex entity("&.+?;");
    static const std::regex disallowed("[^%a-z0-9 _-]");
    static const std::regex blanks("\\s+");
    static const std::regex dashes("-+");

    // Order matters: accents go before encoding so the table sees raw UTF-8, and the literal
    // patterns below match the lower-case octets that encodeOctets writes.
    std::string slug = encodeOctets(removeAccents(stripTags(title)));
    for (const char *dash : { "%c2%a0", "%e2%80%93", "%e2%80%94", "&nbsp;", "&#160;", "&ndash;",
             "&#8211;", "&mdash;", "&#8212;", "/" })
        replaceAll(slug, dash, "-");
    replaceAll(slug, "%c3%97", "x");
    // Removes any "&...;" still left after the replacements above; the lazy .+? stops at the first
    // ";".
    slug = std::regex_replace(slug, entity, "");
    replaceAll(slug, ".", "-");
    // "%" survives so encoded octets stay intact. Spaces also survive, so the next regex can turn
    // each run of them into one dash.
    slug = std::regex_replace(slug, disallowed, "");
    slug = std::regex_replace(slug, blanks, "-");
    slug = std::regex_replace(slug, dashes, "-");
    // Trims dashes at both ends, so "--a-b-" gives "a-b". A slug made only of dashes, or empty,
    // returns an empty string.
    const std::size_t begin = slug.find_first_not_of('-');
    if (begin == std::string::npos)
        return {};
    return slug.substr(begin, slug.find_last_not_of('-') - begin + 1);
}

} // namespace localstore
