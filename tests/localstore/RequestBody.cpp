/*
 * Turns a request's query and body into one JSON object of parameters. Query pairs are written
 * first and body members then overwrite them. A JSON body is checked for UTF-8 and parsed, with
 * failures mapped to json_decode's error codes; a form body is decoded by parseQuery.
 */
#include "localstore/RequestBody.h"

#include "localstore/PercentEncoding.h"
#include "localstore/WpText.h"

namespace localstore {

namespace {

// Checks only the shape of each sequence: a lead byte giving a length of 1 to 4, then that many
// bytes of the form 10xxxxxx; a stray continuation byte or a cut-off sequence fails.
bool validUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6               ? 2
            : (lead >> 4) == 0xE               ? 3
            : (lead >> 3) == 0x1E              ? 4
                                               : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// PHP's json_decode error codes, as WordPress reports them.
ApiError invalidJson(int code, const std::string &message)
{
    return ApiError(400, "rest_invalid_json", "Invalid JSON body passed.",
        { { "json_error_code", code }, { "json_error_message", message } });
}

Json jsonBody(const std::string &body)
{
    // A body of only whitespace yields no parameters and no error.
    if (trim(body).empty())
        return Json::object();
    if (!validUtf8(body))
        throw invalidJson(5, "Malformed UTF-8 characters, possibly incorrectly encoded");
    try {
        Json parsed = Json::parse(body);
        // Valid JSON that is not an object, such as an array or a number, yields no parameters and
        // no error.
        return parsed.is_object() ? parsed : Json::object();
    } catch (const Json::parse_error &error) {
        // PHP's json_decode tells a raw control character in a string apart.
        if (std::string_view(error.what()).find("control character") != std::string_view::npos)
            throw invalidJson(3, "Control character error, possibly incorrectly encoded");
        throw invalidJson(4, "Syntax error");
    }
}

} // namespace

std::string mediaType(const std::string &contentType)
{
    // "Application/JSON; charset=utf-8" gives "application/json"; with no ";" the whole value is
    // trimmed and lowercased.
    return lowerAscii(trim(contentType.substr(0, contentType.find(';'))));
}

std::map<std::string, std::string> formParams(
    const std::string &contentType, const std::string &body)
{
    if (mediaType(contentType) != "application/x-www-form-urlencoded")
        return {};
    return parseQuery(body);
}

Json requestParams(const std::string &contentType, const std::string &body,
    const std::map<std::string, std::string> &query)
{
    Json params = Json::object();
    for (const auto &[name, value] : query)
        params[name] = value;
    if (mediaType(contentType) == "application/json") {
        // The merge is shallow: a body member replaces a query member of the same name whole.
        params.update(jsonBody(body));
    } else {
        for (const auto &[name, value] : formParams(contentType, body))
            params[name] = value;
    }
    return params;
}

} // namespace localstore
