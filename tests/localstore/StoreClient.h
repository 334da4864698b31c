#pragma once

#include "localstore/LocalStore.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

// Talks to a LocalStore as a WooCommerce client does: OAuth 1.0a in the
// Authorization header, signed with the standard algorithm written here apart
// from the store's verifier, so that each checks the other.
class StoreClient {
public:
    explicit StoreClient(const localstore::LocalStore &store);
    StoreClient(const localstore::LocalStore &store, std::string key, std::string secret);

    // target: path and query, "/wp-json/wc/v3/orders?status=pending".
    httplib::Result get(const std::string &target);
    httplib::Result post(const std::string &target, const std::string &json);
    httplib::Result put(const std::string &target, const std::string &json);
    httplib::Result send(const std::string &method, const std::string &target,
        const std::string &body, const httplib::Headers &headers,
        const std::string &contentType = "application/json");
    // A request without credentials.
    httplib::Result anonymous(
        const std::string &method, const std::string &target, const std::string &body = {});

    // The header value; timestamp and nonce are fresh unless given.
    std::string authorization(const std::string &method, const std::string &target,
        std::string nonce = {}, long long timestamp = 0,
        const std::string &signatureMethod = "HMAC-SHA1") const;
    // The oauth_* pairs alone, percent-encoded, for a query-string signature.
    std::string signedQuery(const std::string &method, const std::string &target) const;

    static nlohmann::ordered_json json(const httplib::Result &result);

private:
    std::string signature(const std::string &method, const std::string &target,
        const std::vector<std::pair<std::string, std::string>> &oauth,
        const std::string &signatureMethod) const;
    std::vector<std::pair<std::string, std::string>> oauthPairs(
        std::string nonce, long long timestamp, const std::string &signatureMethod) const;

    httplib::Client http() const;

    const localstore::LocalStore &m_store;
    std::string m_key;
    std::string m_secret;
    mutable int m_sequence = 0;
};

// One of the exchanges recorded from a real WooCommerce 7.9 store.
nlohmann::ordered_json recordedExchange(const std::string &file);
