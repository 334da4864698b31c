/*
 * Reproduces WordPress's handling of text on its way into the database. sanitizeTextField chains
 * stripTags, blank collapsing, trim and octet removal. termName then unslashes the result and
 * escapes "&", "<" and ">", keeping entities that are already present.
 */
#include "localstore/WpText.h"

#include <cctype>
#include <regex>

namespace localstore {

std::string stripSlashes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size()) {
            ++i;
            out += text[i] == '0' ? '\0' : text[i];
        }
    }
    return out;
}

std::string stripTags(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        // A tag needs at least one character between "<" and ">". "<>" or a "<" with no later ">"
        // is written as "&lt;", and the text after it is kept.
        if (close != std::string_view::npos && close > i + 1) {
            i = close;
        } else {
            out += text[i] == '<' ? std::string("&lt;") : std::string(1, text[i]);
        }
    }
    return out;
}

std::string trim(std::string_view text)
{
    const auto blank = [](char c) {
        // The same set PHP's trim strips by default: space, tab, newline, carriage return, NUL and
        // vertical tab.
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0' || c == '\v';
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string sanitizeTextField(std::string_view text)
{
    static const std::regex blanks("[\\r\\n\\t ]+");
    static const std::regex octet("%[a-fA-F0-9]{2}");
    static const std::regex spaces(" +");
    // Tags go before blanks are collapsed, so "<b>Promo</b> 2 < 3" first becomes "Promo 2 &lt; 3".
    std::string out = std::regex_replace(stripTags(text), blanks, " ");
    out = trim(out);
    // Octets are removed only when one is present. Their removal can leave double spaces or edge
    // blanks, so spaces are collapsed and the text trimmed again.
    if (std::regex_search(out, octet))
        out = trim(std::regex_replace(std::regex_replace(out, octet, ""), spaces, " "));
    return out;
}

namespace {

// "&" starts an entity when a name or a number and ";" follow.
bool startsEntity(std::string_view text, std::size_t at)
{
    static const std::regex entity("^&(#[0-9]+|#x[0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);");
    // Only the next 16 characters are examined. A longer entity is not recognised, and its "&"
    // gets escaped.
    const std::string rest(text.substr(at, 16));
    return std::regex_search(rest, entity);
}

} // namespace

std::string termName(std::string_view raw)
{
    // Unslashing runs after sanitizing, so a "\" that survives the sanitizer is still consumed. A
    // "&lt;" made by stripTags passes startsEntity and is not escaped twice.
    const std::string clean = stripSlashes(sanitizeTextField(raw));
    std::string out;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        if (c == '&' && !startsEntity(clean, i))
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace localstore
