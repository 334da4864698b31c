/*
 * Checks WooCommerce-style one-legged OAuth requests. verify merges the header's oauth_* pairs
 * over the query parameters and reports a request with none of the five required names as
 * anonymous. Only when all five are present does refusal run its checks in a fixed order: key,
 * signature, timestamp, nonce, permission. The free functions build the signature base string and
 * the Base64 HMAC that those checks compare against. The nonce registry is the only state kept
 * between calls.
 */
#include "localstore/OAuthVerifier.h"

#include "localstore/PercentEncoding.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <vector>

namespace localstore {

namespace {

// 900 seconds, used both as the allowed clock skew either side of now and as the nonce registry's
// memory.
constexpr std::int64_t timestampWindow = 15 * 60;

// PHP's empty(): "" and "0" count as missing.
bool missing(const std::map<std::string, std::string> &params, const std::string &name)
{
    const auto found = params.find(name);
    return found == params.end() || found->second.empty() || found->second == "0";
}

std::optional<std::string> missingParameters(
    const std::map<std::string, std::string> &params, bool &anyGiven)
{
    std::vector<std::string> absent;
    for (const char *name : { "oauth_consumer_key", "oauth_timestamp", "oauth_nonce",
             "oauth_signature", "oauth_signature_method" }) {
        if (missing(params, name))
            absent.emplace_back(name);
    }
    // anyGiven is false only when all five names are absent. With only oauth_signature given, four
    // are absent and anyGiven is true.
    anyGiven = absent.size() < 5;
    if (absent.empty())
        return std::nullopt;
    // The names keep the order in which they were checked, for example "Missing OAuth parameter
    // oauth_nonce" when only the nonce is absent.
    std::string message
        = absent.size() == 1 ? "Missing OAuth parameter " : "Missing OAuth parameters ";
    for (std::size_t i = 0; i < absent.size(); ++i)
        message += (i == 0 ? "" : ", ") + absent[i];
    return message;
}

bool sameText(const std::string &a, const std::string &b)
{
    // CRYPTO_memcmp takes the same time whatever bytes differ; a length mismatch returns false
    // before any comparison.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::int64_t> timestampOf(const std::string &text)
{
    // Only plain digits are accepted, with no sign or spaces; at most 18 digits keeps std::stoll
    // inside the int64 range.
    if (text.empty() || text.size() > 18
        || !std::all_of(
            text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return std::stoll(text);
}

bool allowed(KeyPermissions permissions, const std::string &method, std::string &message)
{
    // HEAD and OPTIONS count as reads. Any permission value other than Read or Write allows both
    // reads and writes.
    const bool reading = method == "GET" || method == "HEAD" || method == "OPTIONS";
    if (permissions == KeyPermissions::Read && !reading) {
        message = "The API key provided does not have write permissions.";
        return false;
    }
    if (permissions == KeyPermissions::Write && reading) {
        message = "The API key provided does not have read permissions.";
        return false;
    }
    return true;
}

} // namespace

OAuthVerifier::OAuthVerifier(const StoreConfig &config)
    : m_consumerKey(config.consumerKey)
    , m_consumerSecret(config.consumerSecret)
    , m_permissions(config.permissions)
    , m_clock(config.clock)
    , m_nonces(timestampWindow)
{
}

AuthOutcome OAuthVerifier::verify(const SignedRequest &request)
{
    // Header values replace query values of the same name.
    std::map<std::string, std::string> params = request.params;
    for (auto &[name, value] : authorizationParams(request.authorization))
        params[name] = value;
    bool anyGiven = false;
    std::optional<std::string> message = missingParameters(params, anyGiven);
    // With no oauth_* parameter at all the route itself decides what an unauthenticated caller
    // gets.
    if (!anyGiven)
        return { AuthState::Anonymous, {} };
    std::string code = "woocommerce_rest_authentication_missing_parameter";
    // Failures found by refusal use the general error code; only a missing parameter keeps the
    // missing_parameter code.
    if (!message) {
        code = "woocommerce_rest_authentication_error";
        message = refusal({ request.method, request.url, params, {} });
    }
    if (!message)
        return { AuthState::Authenticated, {} };
    return { AuthState::Refused, ApiError(401, code, *message).result() };
}

// The request's parameters here already hold the header's.
std::optional<std::string> OAuthVerifier::refusal(const SignedRequest &request)
{
    std::map<std::string, std::string> params = request.params;
    // operator[] works on the local copy, and verify has already made sure all five names are
    // present.
    if (params["oauth_consumer_key"] != m_consumerKey)
        return "Consumer key is invalid.";
    std::string given = params["oauth_signature"];
    // Spaces are turned back into '+' before raw decoding, so a Base64 '+' that became a space
    // during form decoding still matches.
    std::replace(given.begin(), given.end(), ' ', '+');
    given = rawUrlDecode(given);
    // The signature itself is left out of the base string it signs.
    params.erase("oauth_signature");
    std::string method = request.method;
    // The method is upper-cased so that "get" signs the same as "GET".
    std::transform(method.begin(), method.end(), method.begin(),
        [](unsigned char c) { return std::toupper(c); });
    const std::optional<std::string> expected
        = oauthSignature(signatureBaseString(method, request.url, params), m_consumerSecret,
            params["oauth_signature_method"]);
    if (!expected)
        return "Invalid signature - signature method is invalid.";
    if (!sameText(*expected, given))
        return "Invalid signature - provided signature does not match.";
    // The timestamp and nonce are checked only after the signature matches, so a request with a
    // bad signature never spends its nonce.
    const std::int64_t now = m_clock();
    const std::optional<std::int64_t> timestamp = timestampOf(params["oauth_timestamp"]);
    // With now at 1797096498, accepted timestamps run from 1797095598 to 1797097398; a timestamp
    // 20 minutes (1200 s) off is refused.
    if (!timestamp || *timestamp < now - timestampWindow || *timestamp > now + timestampWindow)
        return "Invalid timestamp.";
    // admit records the nonce, so an identical second request within the window is refused here.
    if (!m_nonces.admit(params["oauth_nonce"], *timestamp, now))
        return "Invalid nonce - nonce has already been used.";
    std::string message;
    // Permission is checked last: a read-only key with a valid signature still reaches this point
    // and gets the write refusal.
    if (!allowed(m_permissions, method, message))
        return message;
    return std::nullopt;
}

std::map<std::string, std::string> authorizationParams(const std::string &header)
{
    std::map<std::string, std::string> params;
    // rfind with position 0 tests for the prefix, so any other scheme, such as "Bearer ...",
    // yields an empty map.
    if (header.rfind("OAuth ", 0) != 0)
        return params;
    // WooCommerce's own pattern, its optional ":" included.
    static const std::regex pair("(oauth_[a-z_-]*)=(:?\"([^\"]*)\"|([^,]*))");
    // Group 3 holds a quoted value and group 4 an unquoted one up to the next comma; an empty
    // quoted value falls through to an empty group 4. A repeated name keeps its last value.
    for (auto it = std::sregex_iterator(header.begin(), header.end(), pair);
         it != std::sregex_iterator(); ++it) {
        const std::smatch &match = *it;
        params[match[1].str()] = urlDecode(match[3].length() > 0 ? match[3].str() : match[4].str());
    }
    return params;
}

std::string signatureBaseString(const std::string &method, const std::string &url,
    const std::map<std::string, std::string> &params)
{
    // std::map iterates in name order, which gives the sorted parameter list that OAuth signs.
    std::string pairs;
    for (const auto &[name, value] : params) {
        if (!pairs.empty())
            pairs += "%26";
        // Each pair is encoded twice, for example name "a" with value "b c" gives "a=b%20c" and
        // then "a%3Db%2520c"; "%26" is the encoded '&' between pairs.
        pairs += rawUrlEncode(rawUrlEncode(name) + "=" + rawUrlEncode(value));
    }
    return method + "&" + rawUrlEncode(url) + "&" + pairs;
}

std::optional<std::string> oauthSignature(const std::string &baseString,
    const std::string &consumerSecret, const std::string &signatureMethod)
{
    // Any other method name yields nullopt, which refusal reports as an invalid signature method.
    const EVP_MD *digest = signatureMethod == "HMAC-SHA1" ? EVP_sha1()
        : signatureMethod == "HMAC-SHA256"                ? EVP_sha256()
                                                          : nullptr;
    if (!digest)
        return std::nullopt;
    // The token secret is empty in one-legged OAuth, so the key is the consumer secret followed by
    // a bare "&".
    const std::string key = consumerSecret + "&";
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(digest, key.data(), static_cast<int>(key.size()),
        reinterpret_cast<const unsigned char *>(baseString.data()), baseString.size(), mac,
        &macLength);
    // Base64 takes 4 characters per started 3 bytes, plus one for the NUL that EVP_EncodeBlock
    // writes: 20 SHA-1 bytes give 29 and 32 SHA-256 bytes give 45.
    std::string encoded(4 * ((macLength + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(
        reinterpret_cast<unsigned char *>(encoded.data()), mac, static_cast<int>(macLength));
    // EVP_EncodeBlock returns the length without the NUL, so 28 or 44 characters remain.
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

} // namespace localstore
