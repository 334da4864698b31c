#pragma once

#include "localstore/ApiResult.h"
#include "localstore/NonceRegistry.h"
#include "localstore/StoreConfig.h"

#include <map>
#include <optional>
#include <string>

namespace localstore {

// What the verifier needs of a request.
struct SignedRequest {
    std::string method;
    std::string url; // the store's base URL and the path as sent, no query
    std::map<std::string, std::string> params; // query (and form) parameters, decoded
    std::string authorization; // the Authorization header, empty when absent
};

enum class AuthState { Anonymous, Authenticated, Refused };

struct AuthOutcome {
    AuthState state = AuthState::Anonymous;
    ApiResult refusal; // the 401 answer when refused
};

// OAuth 1.0a one-legged, checked the way WooCommerce checks it over plain HTTP:
// oauth_* parameters from the Authorization header ("OAuth ", name="value"
// pairs) override those of the query; every query parameter is signed, the
// JSON body is not. Checks in WooCommerce's order: parameters present, known
// key, signature (HMAC-SHA1 or HMAC-SHA256), timestamp within 15 minutes,
// fresh nonce, and the key's read/write permission.
class OAuthVerifier {
public:
    explicit OAuthVerifier(const StoreConfig &config);

    // A request without any oauth_* parameter is anonymous, not refused.
    AuthOutcome verify(const SignedRequest &request);

private:
    std::optional<std::string> refusal(const SignedRequest &request);

    std::string m_consumerKey;
    std::string m_consumerSecret;
    KeyPermissions m_permissions;
    Clock m_clock;
    NonceRegistry m_nonces;
};

// The oauth_* pairs of an "OAuth ..." header value, decoded; nothing for any other scheme.
std::map<std::string, std::string> authorizationParams(const std::string &header);

// METHOD & encode(url) & encode(the pairs sorted by name, each name and value encoded, joined by =
// and &).
std::string signatureBaseString(const std::string &method, const std::string &url,
    const std::map<std::string, std::string> &params);

// Base64 of the HMAC keyed with secret + "&"; nothing for another signature method.
std::optional<std::string> oauthSignature(const std::string &baseString,
    const std::string &consumerSecret, const std::string &signatureMethod);

} // namespace localstore
