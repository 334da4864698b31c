/*
 * Tests the OAuth checks against recorded WooCommerce exchanges. One test rebuilds a recorded
 * signature offline with the free functions and verifies it. The fixture tests run signed requests
 * against a started LocalStore whose clock is fixed, so signatures and timestamp limits are
 * repeatable. Bodies of refused requests are compared in full with the recorded answers.
 */
#include "StoreClient.h"
#include "localstore/OAuthVerifier.h"
#include "localstore/PercentEncoding.h"

#include <gtest/gtest.h>

using localstore::AuthState;
using localstore::LocalStore;
using localstore::StoreConfig;
using Json = nlohmann::ordered_json;

namespace {

// Every fixture store reports this time, so timestamps the client signs relative to it fall
// inside, or deliberately outside, the 15-minute window.
constexpr long long now = 1797096498;

StoreConfig fixedClock()
{
    StoreConfig config;
    config.clock = [] {
        return now;
    };
    return config;
}

Json recordedBody(const std::string &file)
{
    return recordedExchange(file)["body"];
}

Json edgeCase(const std::string &name)
{
    return recordedExchange("16_oauth_edge_cases.json")[name][1];
}

} // namespace

TEST(OAuthVerifier, reproducesTheRecordedOfflineVector)
{
    // Query and header parameters are merged the way verify merges them, then the signature is
    // removed before the base string is rebuilt.
    const Json vector = recordedExchange("16_oauth_edge_cases.json")["offline_test_vector"];
    const std::string url = vector["url"];
    const std::string header = vector["authorization_header"];
    std::map<std::string, std::string> params
        = localstore::parseQuery(url.substr(url.find('?') + 1));
    for (const auto &[name, value] : localstore::authorizationParams(header))
        params[name] = value;
    const std::string signature = params["oauth_signature"];
    params.erase("oauth_signature");

    const std::string base
        = localstore::signatureBaseString("GET", url.substr(0, url.find('?')), params);
    EXPECT_EQ(base, vector["signature_base_string"]);
    // The recorded vector uses HMAC-SHA1, so the recomputed Base64 must equal the signature
    // carried in the header.
    EXPECT_EQ(localstore::oauthSignature(base, vector["consumer_secret"], "HMAC-SHA1"), signature);

    StoreConfig config;
    config.consumerKey = vector["consumer_key"];
    config.consumerSecret = vector["consumer_secret"];
    // The clock must lie within 15 minutes of the vector's oauth_timestamp for this verify call to
    // authenticate.
    config.clock = [] {
        return 1191242096;
    };
    localstore::OAuthVerifier verifier(config);
    // Only the query goes into params here; verify merges the header pairs itself.
    const auto outcome = verifier.verify({ "GET", url.substr(0, url.find('?')),
        localstore::parseQuery(url.substr(url.find('?') + 1)), header });
    EXPECT_EQ(outcome.state, AuthState::Authenticated) << outcome.refusal.body.dump();
}

class OAuthOverHttp : public ::testing::Test {
protected:
    // Each test gets its own started store, and with it a fresh nonce registry.
    OAuthOverHttp()
        : store(fixedClock())
    {
        store.start();
    }

    LocalStore store;
    StoreClient client { store };
    const std::string target = "/wp-json/wc/v3/products/categories?per_page=100&page=1";
};

TEST_F(OAuthOverHttp, acceptsSignedRequestsInHeaderOrQueryAndEitherHash)
{
    // Three routes in: the client's default call, an HMAC-SHA256 Authorization header, and the
    // oauth_* pairs carried in the query with no header.
    EXPECT_EQ(client.get(target)->status, 200);
    const std::string sha256 = client.authorization("GET", target, {}, 0, "HMAC-SHA256");
    EXPECT_EQ(client.send("GET", target, {}, { { "Authorization", sha256 } })->status, 200);
    const auto inQuery = client.anonymous("GET", target + client.signedQuery("GET", target));
    EXPECT_EQ(inQuery->status, 200);
    EXPECT_EQ(StoreClient::json(inQuery).size(), 1u);
}

TEST_F(OAuthOverHttp, refusesWithWooCommerceBodies)
{
    const auto signedAs = [&](const std::string &key, long long timestamp) {
        return StoreClient(store, key, store.config().consumerSecret)
            .authorization("GET", target, {}, timestamp);
    };
    std::string tampered = client.authorization("GET", target);
    // 17 is the length of oauth_signature=" , so this flips the low bit of the signature's first
    // character.
    tampered[tampered.find("oauth_signature=\"") + 17] ^= 1;
    // The signature is made for the path without its query and sent with one; since every query
    // parameter is signed, the signature no longer matches.
    const std::string unsignedQuery
        = client.authorization("GET", "/wp-json/wc/v3/products/categories");
    // Each case must give 401 and exactly the recorded WooCommerce body. In the "no nonce" case
    // four of the five names are present, so only the missing-parameter message results.
    const struct {
        const char *name;
        std::string authorization;
        Json body;
    } cases[] = {
        { "tampered signature", tampered, recordedBody("02_bad_signature.json") },
        { "query left out of the signature", unsignedQuery, recordedBody("02_bad_signature.json") },
        { "unknown key", signedAs("ck_0000000000000000000000000000000000000000", 0),
            recordedBody("02b_unknown_key.json") },
        { "20 minutes old", signedAs(store.config().consumerKey, now - 20 * 60),
            edgeCase("timestamp_20_min_old") },
        { "20 minutes ahead", signedAs(store.config().consumerKey, now + 20 * 60),
            edgeCase("timestamp_20_min_in_future") },
        { "no nonce",
            "OAuth oauth_consumer_key=\"" + store.config().consumerKey
                + "\", oauth_signature=\"x\", oauth_signature_method=\"HMAC-SHA1\", "
                  "oauth_timestamp=\"1797096498\"",
            { { "code", "woocommerce_rest_authentication_missing_parameter" },
                { "message", "Missing OAuth parameter oauth_nonce" },
                { "data", { { "status", 401 } } } } },
    };
    for (const auto &c : cases) {
        const auto result
            = client.send("GET", target, {}, { { "Authorization", c.authorization } });
        EXPECT_EQ(result->status, 401) << c.name;
        EXPECT_EQ(StoreClient::json(result), c.body) << c.name;
    }
}

TEST_F(OAuthOverHttp, aNonceServesOnceButAFailedSignatureDoesNotSpendIt)
{
    // The fixed nonce is shared by the good header and the tampered copy.
    std::string good = client.authorization("GET", target, "fixednonce1");
    std::string bad = good;
    bad[bad.find("oauth_signature=\"") + 17] ^= 1;
    // The bad signature fails before the nonce is admitted, so the good header still succeeds
    // once; its replay then hits the nonce check.
    EXPECT_EQ(client.send("GET", target, {}, { { "Authorization", bad } })->status, 401);
    EXPECT_EQ(client.send("GET", target, {}, { { "Authorization", good } })->status, 200);
    const auto replay = client.send("GET", target, {}, { { "Authorization", good } });
    EXPECT_EQ(replay->status, 401);
    EXPECT_EQ(StoreClient::json(replay), edgeCase("same_nonce_reused"));
}

TEST_F(OAuthOverHttp, anonymousRequestGetsTheRouteRefusal)
{
    // With no oauth_* parameters the verifier reports anonymous, and the 401 comes from the route.
    const auto result = client.anonymous("GET", "/wp-json/wc/v3/products/categories");
    EXPECT_EQ(result->status, 401);
    EXPECT_EQ(StoreClient::json(result), recordedBody("02c_no_auth.json"));
}

TEST(OAuthPermissions, readOnlyKeyCannotWrite)
{
    StoreConfig config;
    // A read-only key passes GET and is refused with the write-permission message on POST.
    config.permissions = localstore::KeyPermissions::Read;
    LocalStore store(config);
    store.start();
    StoreClient client(store);
    EXPECT_EQ(client.get("/wp-json/wc/v3/orders")->status, 200);
    const auto result = client.post("/wp-json/wc/v3/products/categories", R"({"name":"Bebidas"})");
    EXPECT_EQ(result->status, 401);
    EXPECT_EQ(StoreClient::json(result)["message"],
        "The API key provided does not have write permissions.");
}
