/*
 * Drives a started LocalStore over HTTP through StoreClient to check fault injection, the request
 * journal, seed files, refusals of unsigned requests, and answers to malformed requests. The
 * fixture builds the store from a config and starts it in its constructor. It then makes a client
 * that holds a reference to that store.
 */
#include "StoreClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using localstore::Fault;
using localstore::LocalStore;
using localstore::StoreConfig;
using Json = nlohmann::ordered_json;

namespace {

const std::string ordersPath = "/wp-json/wc/v3/orders";
const std::string categoriesPath = "/wp-json/wc/v3/products/categories";

class StoreHarness : public ::testing::Test {
protected:
    // store is declared before client, so it is built and started before client binds to it or any
    // test body sends a request.
    explicit StoreHarness(StoreConfig config = {})
        : store(std::move(config))
    {
        store.start();
    }

    LocalStore store;
    StoreClient client { store };
};

} // namespace

TEST_F(StoreHarness, faultHitsOnlyItsRouteAndOnlyAsOftenAsAsked)
{
    // The first fault has a count of 1, so only one GET of the order list gets the captcha page.
    // The second fault matches any method on a path regex, and the two POSTs below expect it to
    // keep answering.
    store.faults().add("GET", "/wp-json/wc/v3/orders", Fault::captchaPage(), 1);
    store.faults().add("*", "/wp-json/wc/v3/orders/\\d+", Fault::respond(502, "{}"));

    // The query string does not stop the request from matching the fault's route.
    const auto captcha = client.get(ordersPath + "?status=pending,processing&per_page=100");
    EXPECT_EQ(captcha->status, 503);
    EXPECT_EQ(captcha->get_header_value("Content-Type"), "text/html; charset=UTF-8");
    EXPECT_NE(captcha->body.find("<html>"), std::string::npos);
    EXPECT_EQ(client.get(categoriesPath)->status, 200);
    EXPECT_EQ(client.get(ordersPath)->status, 200) << "the captcha was for one request";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(client.post(ordersPath + "/13", R"({"status":"on-hold"})")->status, 502);
}

TEST_F(StoreHarness, droppedConnectionGivesNoAnswer)
{
    store.faults().add("PUT", "/wp-json/wc/v3/products/batch", Fault::dropConnection(), 1);
    const auto dropped = client.put("/wp-json/wc/v3/products/batch", R"({"create":[]})");
    // A dropped connection yields a false Result, yet the journal still holds the request, with
    // status 0.
    EXPECT_FALSE(dropped);
    EXPECT_EQ(client.put("/wp-json/wc/v3/products/batch", R"({"create":[]})")->status, 200);
    const auto entries = store.journal().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].status, 0);
}

TEST(StoreJournal, recordsEveryRequestInMemoryAndAsJsonLines)
{
    // Removes any journal left by an earlier run, since the file must end up with exactly three
    // lines.
    const std::string path = ::testing::TempDir() + "localstore-journal.jsonl";
    std::remove(path.c_str());
    StoreConfig config;
    config.journalPath = path;
    LocalStore store(config);
    store.start();
    StoreClient client(store);
    client.get(ordersPath + "?status=pending,processing&per_page=100");
    client.post(categoriesPath, R"({"name":"Bebidas","slug":"3"})");
    client.anonymous("GET", categoriesPath);

    const auto entries = store.journal().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].method, "GET");
    EXPECT_EQ(entries[0].path, ordersPath);
    EXPECT_EQ(entries[0].query, "status=pending,processing&per_page=100");
    // The header is looked up as "authorization", though the client sent "Authorization".
    EXPECT_EQ(entries[0].header("authorization").rfind("OAuth ", 0), 0u);
    EXPECT_EQ(entries[0].status, 200);
    EXPECT_EQ(entries[1].body, R"({"name":"Bebidas","slug":"3"})");
    EXPECT_EQ(entries[1].header("Content-Type"), "application/json");
    EXPECT_EQ(entries[1].status, 201);
    // The unsigned request is journaled too, with its 401.
    EXPECT_EQ(entries[2].status, 401);

    std::ifstream file(path);
    std::vector<Json> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["method"], "POST");
    EXPECT_EQ(lines[1]["body"], entries[1].body);
    EXPECT_EQ(lines[2]["status"], 401);
}

TEST(StoreJournal, withoutWholeRequestsKeepsMethodPathAndStatus)
{
    StoreConfig config;
    config.journalWholeRequests = false;
    LocalStore store(config);
    store.start();
    StoreClient client(store);
    client.post(categoriesPath + "?context=edit", R"({"name":"Bebidas","slug":"3"})");

    const auto entries = store.journal().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].method, "POST");
    EXPECT_EQ(entries[0].path, categoriesPath);
    EXPECT_EQ(entries[0].status, 201);
    // Query, body and headers all stay empty, though the request had each.
    EXPECT_EQ(entries[0].query, "");
    EXPECT_EQ(entries[0].body, "");
    EXPECT_TRUE(entries[0].headers.empty());
}

TEST(StoreSeed, fileFillsCategoriesProductsAndOrders)
{
    LocalStore store;
    // Seeding happens before start. The counts, totals and ids asserted below come from this
    // fixture file.
    store.seedFile(LOCALSTORE_FIXTURES "/seed.json");
    store.start();
    StoreClient client(store);

    const Json categories = StoreClient::json(client.get(categoriesPath + "?per_page=100"));
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0]["count"], 2) << "Bebidas holds both products";
    const Json product = StoreClient::json(client.get("/wp-json/wc/v3/products/30"));
    EXPECT_EQ(product["stock_quantity"], 12);
    EXPECT_EQ(product["categories"].size(), 2u);
    const Json open = StoreClient::json(client.get(ordersPath + "?status=pending,processing"));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]["total"], "37.30");
    EXPECT_EQ(open[0]["billing"]["city"], "São Paulo");
    // The parsed value above is compared decoded, so the escaped form can only be seen in the raw
    // body.
    EXPECT_NE(client.get(ordersPath + "/40")->body.find("S\\u00e3o Paulo"), std::string::npos)
        << "WordPress escapes every character beyond ASCII";

    // A product that breaks the seeding rules makes seed throw, even after the store has started.
    EXPECT_THROW(store.seed(Json::parse(R"({"products":[{"name":"Outro","sku":"101"}]})")),
        std::runtime_error);
}

TEST_F(StoreHarness, anonymousRequestsGetTheRefusalOfTheirRoute)
{
    // Each route has its own refusal code; the path is streamed into failures to show which case
    // broke.
    const struct {
        const char *method;
        std::string path;
        const char *code;
    } cases[] = {
        { "GET", ordersPath, "woocommerce_rest_cannot_view" },
        { "POST", categoriesPath, "woocommerce_rest_cannot_create" },
        { "PUT", categoriesPath + "/15", "woocommerce_rest_cannot_edit" },
        { "PUT", "/wp-json/wc/v3/products/batch", "woocommerce_rest_cannot_batch" },
        { "POST", "/wp-json/wc/v2/media", "rest_cannot_create" },
    };
    for (const auto &c : cases) {
        const auto result = client.anonymous(c.method, c.path, "{}");
        EXPECT_EQ(result->status, 401) << c.path;
        EXPECT_EQ(StoreClient::json(result)["code"], c.code) << c.path;
    }
}

TEST_F(StoreHarness, requestsTheApiCannotTake)
{
    // A route the store does not serve answers 404 with rest_no_route.
    const auto noRoute = client.get("/wp-json/wc/v3/customers");
    EXPECT_EQ(noRoute->status, 404);
    EXPECT_EQ(StoreClient::json(noRoute)["code"], "rest_no_route");

    // The body lacks its closing brace.
    const auto broken = client.post(categoriesPath, R"({"name":"Bebidas")");
    EXPECT_EQ(broken->status, 400);
    EXPECT_EQ(StoreClient::json(broken),
        Json::parse(R"({"code":"rest_invalid_json","message":"Invalid JSON body passed.",
                              "data":{"status":400,"json_error_code":4,"json_error_message":"Syntax error"}})"));
    // Text from the ERP sent as Windows-1252 instead of UTF-8.
    const auto latin1 = client.post(categoriesPath, "{\"name\":\"Cal\xe7\x61\"}");
    // Badly encoded text gets json_error_code 5, unlike the syntax error's 4 above.
    EXPECT_EQ(StoreClient::json(latin1)["data"]["json_error_code"], 5);
    // A raw vertical tab from a word processor, as PHP's json_decode names it.
    const auto control = client.post(categoriesPath, "{\"name\":\"Bebidas\vgeladas\"}");
    EXPECT_EQ(control->status, 400);
    EXPECT_EQ(StoreClient::json(control)["data"],
        Json::parse(
            R"({"status":400,"json_error_code":3,)"
            R"("json_error_message":"Control character error, possibly incorrectly encoded"})"));

    // Without the JSON content type WordPress does not read the body.
    const auto untyped
        = client.send("POST", categoriesPath, R"({"name":"Bebidas"})", {}, "text/plain");
    EXPECT_EQ(untyped->status, 400);
    EXPECT_EQ(StoreClient::json(untyped)["code"], "rest_missing_callback_param");
}
