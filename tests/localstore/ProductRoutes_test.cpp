#include "StoreClient.h"

#include <gtest/gtest.h>

using localstore::LocalStore;
using Json = nlohmann::ordered_json;

namespace {

const std::string products = "/wp-json/wc/v3/products";
const std::string batch = "/wp-json/wc/v3/products/batch";

class ProductRoutes : public ::testing::Test {
protected:
    ProductRoutes() { store.start(); }

    Json putBatch(const std::string &body, int expectedStatus = 200)
    {
        const auto result = client.put(batch, body);
        EXPECT_EQ(result->status, expectedStatus) << result->body;
        return StoreClient::json(result);
    }

    LocalStore store;
    StoreClient client { store };
};

} // namespace

// The body as the catalog push writes it: every value text, decimals with a
// comma, "id" empty, a null in the category list, the picture by address.
TEST_F(ProductRoutes, batchStoresWhatTheCatalogPushSendsAsWooCommerceWould)
{
    const int group = store.addCategory({ { "name", "Bebidas" }, { "slug", "3" } });
    const std::string picture
        = store.baseUrl() + "/wp-content/uploads/produtos/imagem-produto-42.jpg";
    const std::string body
        = R"({ "create": [{"id":"","name":"Refri \"Lata\"","type":"simple","regular_price":"12,5",)"
          R"("description":"Gelado","short_description":"Lata","weight":"0,350","status":"publish",)"
          R"("stock_quantity":"5,000000","sku":"42","categories":[null, {"id" : )"
        + std::to_string(group) + R"(}], "images": [{ "src": ")" + picture
        + R"("}]}], "update": []})";
    const Json answer = putBatch(body);
    ASSERT_TRUE(answer.contains("create"));
    EXPECT_FALSE(answer.contains("update")) << "an empty list has no result list";
    const Json product = answer["create"][0];
    EXPECT_TRUE(product["id"].is_number_integer());
    EXPECT_EQ(product["name"], "Refri \"Lata\"");
    EXPECT_EQ(product["regular_price"], "12.5");
    EXPECT_EQ(product["price"], "12.5");
    EXPECT_EQ(product["weight"], "0.350");
    EXPECT_EQ(product["sku"], "42");
    EXPECT_EQ(product["manage_stock"], false);
    EXPECT_TRUE(product["stock_quantity"].is_null()) << "stock counts only where it is managed";
    EXPECT_EQ(product["categories"],
        Json::parse(R"([{"id":)" + std::to_string(group) + R"(,"name":"Bebidas","slug":"3"}])"));
    ASSERT_EQ(product["images"].size(), 1u);
    EXPECT_EQ(product["images"][0]["src"], picture);
    EXPECT_EQ(StoreClient::json(client.get(products + "/" + product["id"].dump())), product);
}

TEST_F(ProductRoutes, fieldsAreReadAsWooCommerceReadsThem)
{
    const struct {
        const char *fields;
        const char *member;
        Json stored;
    } cases[] = {
        { R"({"regular_price":"1.234,56"})", "regular_price", "1234.56" },
        { R"({"regular_price":9.9})", "regular_price", "9.9" },
        { R"({"regular_price":"10,00","sale_price":"8,5"})", "price", "8.5" },
        { R"({"manage_stock":true,"stock_quantity":"5,000000"})", "stock_quantity", 5 },
        { R"({"manage_stock":true})", "stock_status", "outofstock" },
        { R"({"categories":[null]})", "categories",
            Json::parse(R"([{"id":15,"name":"Uncategorized","slug":"uncategorized"}])") },
        { R"({"categories":[{"id":999}]})", "categories", Json::array() },
        { R"({"name":"Caf\\é"})", "name", "Café" },
        { R"({"name":""})", "name", "Product" },
        { R"({"name":"Água Tônica 350ml"})", "slug", "agua-tonica-350ml" },
    };
    for (const auto &c : cases) {
        const Json answer = putBatch(R"({"create":[)" + std::string(c.fields) + "]}");
        EXPECT_EQ(answer["create"][0][c.member], c.stored) << c.fields;
    }
}

// The failures recorded from a real store, item by item, with its ids.
TEST_F(ProductRoutes, batchReportsFailedItemsAsRecorded)
{
    store.addProduct({ { "id", 10 }, { "name", "Guarana 2L 096497" }, { "sku", "SKU-A-096497" } });
    store.addProduct({ { "id", 11 }, { "name", "Cola 350ml 096497" }, { "sku", "SKU-B-096497" } });
    const Json recorded = recordedExchange("06_batch_update_with_errors.json");
    const Json answer = putBatch(recorded["request"]["body"].dump());
    EXPECT_EQ(answer["create"][0]["sku"], "SKU-C-096497");
    EXPECT_EQ(answer["update"][0]["regular_price"], "10.50");
    EXPECT_EQ(answer["update"][1], recorded["body"]["update"][1]);
    EXPECT_EQ(answer["update"][2], recorded["body"]["update"][2]);

    Json duplicateSku = recorded["body"]["update"][2];
    duplicateSku["id"] = 0;
    EXPECT_EQ(putBatch(R"({"create":[{"name":"Outro","sku":"SKU-A-096497"}]})")["create"][0],
        duplicateSku);
    EXPECT_EQ(StoreClient::json(client.get(products + "/11"))["sku"], "SKU-B-096497")
        << "a failed update changes nothing";
}

TEST_F(ProductRoutes, batchTakesAtMostHundredItems)
{
    const auto items = [](int count) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({ { "name", "P" + std::to_string(i) }, { "sku", std::to_string(i) } });
        return list;
    };
    EXPECT_EQ(putBatch(Json { { "create", items(100) } }.dump())["create"].size(), 100u);
    EXPECT_EQ(putBatch(Json { { "create", items(101) } }.dump(), 413),
        recordedExchange("15_batch_over_limit.json")["body"]);
    EXPECT_EQ(
        putBatch(Json { { "create", items(50) }, { "update", items(51) } }.dump(), 413)["code"],
        "woocommerce_rest_request_entity_too_large");
    EXPECT_EQ(putBatch(R"({ "create": [], "update": []})"), Json::array());
    EXPECT_EQ(store.productCount(), 100u);
}

TEST_F(ProductRoutes, pagesWalkEveryProductOnceInIdOrder)
{
    for (int i = 0; i < 250; ++i)
        store.addProduct(
            { { "name", "Produto " + std::to_string(i) }, { "sku", std::to_string(i) } });
    std::vector<int> ids;
    for (int page = 1; page <= 4; ++page) {
        const auto result = client.get(products + "?per_page=100&page=" + std::to_string(page));
        ASSERT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("X-WP-Total"), "250");
        EXPECT_EQ(result->get_header_value("X-WP-TotalPages"), "3");
        const Json list = StoreClient::json(result);
        EXPECT_EQ(list.size(), page < 3 ? 100u : page == 3 ? 50u : 0u);
        for (const Json &product : list)
            ids.push_back(product["id"]);
    }
    ASSERT_EQ(ids.size(), 250u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(ProductRoutes, singleProductRoutes)
{
    const auto created
        = client.post(products, R"({"name":"Suco","sku":"7","regular_price":"4,50"})");
    ASSERT_EQ(created->status, 201);
    const std::string id = StoreClient::json(created)["id"].dump();
    EXPECT_EQ(created->get_header_value("Location"), store.baseUrl() + products + "/" + id);

    const auto updated = client.put(products + "/" + id, R"({"regular_price":"5,00"})");
    EXPECT_EQ(StoreClient::json(updated)["regular_price"], "5.00");
    EXPECT_EQ(StoreClient::json(updated)["sku"], "7");
    EXPECT_EQ(StoreClient::json(client.get(products + "?sku=7"))[0]["id"].dump(), id);

    const auto missing = client.get(products + "/999");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(StoreClient::json(missing)["code"], "woocommerce_rest_product_invalid_id");
}
