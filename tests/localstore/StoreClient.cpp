/*
 * A test client that signs requests to the local store with OAuth 1.0a. send adds an Authorization
 * header from authorization, which takes the oauth pairs from oauthPairs, adds a signature over
 * them and the query, and formats the result. signature encodes and sorts the pairs, builds the
 * base string from the method, the store's base URL and the joined pairs, and signs it with HMAC.
 * Every request uses a new httplib client aimed at the store's current host and port.
 */
#include "StoreClient.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <fstream>

namespace {

// Unreserved characters stay as they are; every other byte becomes %XX in upper-case hex, so a
// space gives "%20".
std::string encode(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// "+" reads as a space. A "%" too close to the end is copied literally, and a pair that does not
// start with a hex digit makes std::stoi throw.
std::string decode(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// Splits the text after the first "?" on "&", then each piece on its first "=". A piece without
// "=" gets an empty value. "a=1&&b=2" yields an empty middle pair, while a trailing "&" adds
// nothing.
std::vector<std::pair<std::string, std::string>> queryPairs(const std::string &target)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::size_t mark = target.find('?');
    if (mark == std::string::npos)
        return pairs;
    std::string query = target.substr(mark + 1);
    std::size_t begin = 0;
    while (begin < query.size()) {
        const std::size_t end = std::min(query.find('&', begin), query.size());
        const std::string pair = query.substr(begin, end - begin);
        const std::size_t eq = pair.find('=');
        pairs.emplace_back(
            decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
        begin = end + 1;
    }
    return pairs;
}

// HMAC-SHA256 is used when named; any other name gets HMAC-SHA1. The buffer is cut to the length
// EVP_EncodeBlock returns, which excludes the zero it writes at the end.
std::string hmacBase64(
    const std::string &key, const std::string &text, const std::string &signatureMethod)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(signatureMethod == "HMAC-SHA256" ? EVP_sha256() : EVP_sha1(), key.data(),
        static_cast<int>(key.size()), reinterpret_cast<const unsigned char *>(text.data()),
        text.size(), mac, &length);
    std::string out(EVP_MAX_MD_SIZE * 2, '\0');
    out.resize(static_cast<std::size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char *>(out.data()), mac, static_cast<int>(length))));
    return out;
}

} // namespace

// Signs with the key and secret from the store's own configuration.
StoreClient::StoreClient(const localstore::LocalStore &store)
    : StoreClient(store, store.config().consumerKey, store.config().consumerSecret)
{
}

StoreClient::StoreClient(const localstore::LocalStore &store, std::string key, std::string secret)
    : m_store(store)
    , m_key(std::move(key))
    , m_secret(std::move(secret))
{
}

httplib::Result StoreClient::get(const std::string &target)
{
    return send("GET", target, {}, {});
}

httplib::Result StoreClient::post(const std::string &target, const std::string &json)
{
    return send("POST", target, json, {});
}

httplib::Result StoreClient::put(const std::string &target, const std::string &json)
{
    return send("PUT", target, json, {});
}

httplib::Result StoreClient::send(const std::string &method, const std::string &target,
    const std::string &body, const httplib::Headers &headers, const std::string &contentType)
{
    httplib::Headers all = headers;
    // An Authorization header the caller supplies is sent unchanged; otherwise a freshly signed
    // one is added.
    if (all.count("Authorization") == 0)
        all.emplace("Authorization", authorization(method, target));
    httplib::Request request;
    request.method = method;
    request.path = target;
    request.headers = all;
    request.body = body;
    // Content-Type is set only when there is a body.
    if (!body.empty())
        request.set_header("Content-Type", contentType);
    return http().send(request);
}

httplib::Result StoreClient::anonymous(
    const std::string &method, const std::string &target, const std::string &body)
{
    httplib::Request request;
    request.method = method;
    request.path = target;
    request.body = body;
    if (!body.empty())
        request.set_header("Content-Type", "application/json");
    return http().send(request);
}

// A client per request: the store may be started after this object was made.
httplib::Client StoreClient::http() const
{
    httplib::Client client(m_store.config().host, m_store.port());
    // Targets go out exactly as the tests write them.
    client.set_url_encode(false);
    return client;
}

std::vector<std::pair<std::string, std::string>> StoreClient::oauthPairs(
    std::string nonce, long long timestamp, const std::string &signatureMethod) const
{
    // Clock 100 on this client's first call gives "n100x1". The mutable counter keeps nonces
    // distinct within one second.
    if (nonce.empty())
        nonce = "n" + std::to_string(m_store.config().clock()) + "x" + std::to_string(++m_sequence);
    // Zero means now, read from the same clock the store checks timestamps against.
    if (timestamp == 0)
        timestamp = m_store.config().clock();
    return { { "oauth_consumer_key", m_key }, { "oauth_nonce", nonce },
        { "oauth_signature_method", signatureMethod },
        { "oauth_timestamp", std::to_string(timestamp) }, { "oauth_version", "1.0" } };
}

// Query and oauth pairs are each encoded, then sorted by name and value before joining. The URL is
// the base URL plus the path without its query. The key is the secret followed by "&", leaving the
// token secret empty.
std::string StoreClient::signature(const std::string &method, const std::string &target,
    const std::vector<std::pair<std::string, std::string>> &oauth,
    const std::string &signatureMethod) const
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto &[name, value] : queryPairs(target))
        pairs.emplace_back(encode(name), encode(value));
    for (const auto &[name, value] : oauth)
        pairs.emplace_back(encode(name), encode(value));
    std::sort(pairs.begin(), pairs.end());
    std::string joined;
    for (const auto &[name, value] : pairs)
        joined += (joined.empty() ? "" : "&") + name + "=" + value;
    const std::string url = m_store.baseUrl() + target.substr(0, target.find('?'));
    const std::string base = method + "&" + encode(url) + "&" + encode(joined);
    return hmacBase64(m_secret + "&", base, signatureMethod);
}

std::string StoreClient::authorization(const std::string &method, const std::string &target,
    std::string nonce, long long timestamp, const std::string &signatureMethod) const
{
    auto oauth = oauthPairs(std::move(nonce), timestamp, signatureMethod);
    // The signature covers the five pairs from oauthPairs. It is then added as a sixth, and all
    // six are sorted and written as name="encoded value", separated by ", ".
    oauth.emplace_back("oauth_signature", signature(method, target, oauth, signatureMethod));
    std::sort(oauth.begin(), oauth.end());
    std::string header = "OAuth ";
    for (std::size_t i = 0; i < oauth.size(); ++i)
        header += (i == 0 ? "" : ", ") + oauth[i].first + "=\"" + encode(oauth[i].second) + "\"";
    return header;
}

// Signs with a fresh nonce and timestamp and HMAC-SHA1, but returns the pairs in creation order,
// each as "&name=value", ready to append to a target's query.
std::string StoreClient::signedQuery(const std::string &method, const std::string &target) const
{
    auto oauth = oauthPairs({}, 0, "HMAC-SHA1");
    oauth.emplace_back("oauth_signature", signature(method, target, oauth, "HMAC-SHA1"));
    std::string query;
    for (const auto &[name, value] : oauth)
        query += "&" + name + "=" + encode(value);
    return query;
}

// A failed request gives JSON null. An unparsable body gives a discarded value instead of an
// exception, since allow_exceptions is false.
nlohmann::ordered_json StoreClient::json(const httplib::Result &result)
{
    if (!result)
        return nullptr;
    return nlohmann::ordered_json::parse(result->body, nullptr, false);
}

// Reads from the directory given by INTEGRADOR_RECORDED_ANSWERS; a missing file or bad JSON makes
// parse throw.
nlohmann::ordered_json recordedExchange(const std::string &file)
{
    std::ifstream in(std::string(INTEGRADOR_RECORDED_ANSWERS "/") + file);
    return nlohmann::ordered_json::parse(in);
}
