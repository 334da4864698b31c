/*
 * Drives the product routes of a LocalStore over HTTP through StoreClient. The tests check batch
 * creation and updates, field reading, error items, the batch size limit, paging, _fields trimming
 * and the single-product routes, some against recorded exchanges. Each test gets a fresh store
 * started by the fixture, and putBatch sends a batch PUT, checks its status and parses the body.
 */
#include "StoreClient.h"

#include <gtest/gtest.h>

#include <iostream>

using localstore::LocalStore;
using Json = nlohmann::ordered_json;

namespace {

const std::string products = "/wp-json/wc/v3/products";
const std::string batch = "/wp-json/wc/v3/products/batch";

class ProductRoutes : public ::testing::Test {
protected:
    // Members are initialized first, so client is built on the store before start() runs here. The
    // store is running before any test body issues a request.
    ProductRoutes() { store.start(); }

    // A status mismatch is reported with the body but does not stop the test; the body is parsed
    // and returned either way.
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
// point, "id" empty, a null in the category list, the picture by the address
// of its upload, which the store fetches; one it cannot fetch fails the item.
TEST_F(ProductRoutes, batchStoresWhatTheCatalogPushSendsAsWooCommerceWould)
{
    const int group = store.addCategory({ { "name", "Bebidas" }, { "slug", "3" } });
    // The picture is uploaded through the v2 media route with a recorded request body. Its
    // source_url becomes the image src of the first item, which the store then fetches from
    // itself.
    const std::string picture = StoreClient::json(client.post("/wp-json/wc/v2/media",
        recordedExchange("13_post_media.json")["request"]["body"].dump()))["source_url"];
    // Nothing is ever uploaded at this address, so the store's fetch gets a 404 and the second
    // item fails.
    const std::string missing = store.baseUrl() + "/wp-content/uploads/produtos/nenhuma.jpg";
    // The item keeps every value as text, escaped quotes in the name and a null ahead of the real
    // category, matching what the catalog push sends.
    const auto item = [&](const std::string &sku, const std::string &src) {
        return R"({"id":"","name":"Refri \"Lata\"","type":"simple","regular_price":"12.5",)"
               R"("description":"Gelado","short_description":"Lata","weight":"0.350",)"
               R"("status":"publish","manage_stock":true,"stock_quantity":"5","sku":")"
            + sku + R"(","categories":[null, {"id" : )" + std::to_string(group)
            + R"(}], "images": [{ "src": ")" + src + R"("}]})";
    };
    // Clearing the journal leaves only the requests made during the batch for the fetch list
    // checked at the end.
    store.journal().clear();
    const Json answer = putBatch(R"({ "create": [)" + item("42", picture) + ", "
        + item("43", missing) + R"(], "update": []})");
    // There is one self-fetch per item, the failing one included. Of all accepted connections, two
    // remain after the fetches: the upload and the batch.
    EXPECT_EQ(store.ownPictureFetches(), 2u);
    EXPECT_EQ(store.acceptedConnections() - store.ownPictureFetches(), 2u)
        << "the client's upload and batch, each on a connection of its own";
    ASSERT_TRUE(answer.contains("create"));
    EXPECT_FALSE(answer.contains("update")) << "an empty list has no result list";
    const Json product = answer["create"][0];
    EXPECT_TRUE(product["id"].is_number_integer());
    EXPECT_EQ(product["name"], "Refri \"Lata\"");
    EXPECT_EQ(product["regular_price"], "12.5");
    EXPECT_EQ(product["price"], "12.5");
    EXPECT_EQ(product["weight"], "0.350");
    EXPECT_EQ(product["sku"], "42");
    EXPECT_EQ(product["manage_stock"], true);
    EXPECT_EQ(product["stock_quantity"], 5);
    EXPECT_EQ(product["categories"],
        Json::parse(R"([{"id":)" + std::to_string(group) + R"(,"name":"Bebidas","slug":"3"}])"));
    ASSERT_EQ(product["images"].size(), 1u);
    EXPECT_EQ(product["images"][0]["src"], picture);
    // Reading the product back by id gives exactly the batch answer, so what is returned is what
    // was stored.
    EXPECT_EQ(StoreClient::json(client.get(products + "/" + product["id"].dump())), product);

    EXPECT_EQ(answer["create"][1]["error"]["code"], "woocommerce_product_image_upload_error");
    EXPECT_EQ(
        answer["create"][1]["error"]["message"], "Error getting remote image " + missing + ".");
    // The item whose picture failed is not stored at all.
    EXPECT_TRUE(store.productBySku("43").is_null());
    std::vector<std::string> fetched;
    for (const auto &entry : store.journal().entries()) {
        if (entry.path.rfind("/wp-content/", 0) == 0)
            fetched.push_back(entry.path + " " + std::to_string(entry.status));
    }
    // Journal paths are relative, so the base URL is cut off the picture address before comparing.
    EXPECT_EQ(fetched,
        (std::vector<std::string> { picture.substr(store.baseUrl().size()) + " 200",
            "/wp-content/uploads/produtos/nenhuma.jpg 404" }));
}

TEST_F(ProductRoutes, fieldsAreReadAsWooCommerceReadsThem)
{
    // A second store uses a decimal comma, and every case runs against both stores.
    localstore::StoreConfig commaConfig;
    commaConfig.decimalSeparator = ',';
    LocalStore commaStore(commaConfig);
    commaStore.start();
    StoreClient commaClient(commaStore);
    // storedWithComma is null when the comma store must store the same value as the point store.
    const struct {
        const char *fields;
        const char *member;
        Json stored;
        Json storedWithComma;
    } cases[] = {
        { R"({"regular_price":"10.5"})", "regular_price", "10.5", nullptr },
        { R"({"regular_price":"10,5"})", "regular_price", "105", "10.5" },
        { R"({"regular_price":"1.234,56"})", "regular_price", "1.23456", "1234.56" },
        { R"({"weight":"0.050"})", "weight", "0.050", nullptr },
        { R"({"regular_price":9.9})", "regular_price", "9.9", nullptr },
        { R"({"regular_price":"10.00","sale_price":"8.5"})", "price", "8.5", nullptr },
        { R"({"manage_stock":true,"stock_quantity":"5.000000"})", "stock_quantity", 5, nullptr },
        { R"({"manage_stock":true})", "stock_status", "outofstock", nullptr },
        { R"({"categories":[null]})", "categories",
            Json::parse(R"([{"id":15,"name":"Uncategorized","slug":"uncategorized"}])"), nullptr },
        { R"({"categories":[{"id":999}]})", "categories", Json::array(), nullptr },
        { R"({"name":"Caf\\é"})", "name", "Café", nullptr },
        { R"({"name":""})", "name", "Product", nullptr },
        { R"({"name":"Água Tônica 350ml"})", "slug", "agua-tonica-350ml", nullptr },
    };
    for (const auto &c : cases) {
        // Only a "create" list is sent; the answers read the first created item.
        const std::string body = R"({"create":[)" + std::string(c.fields) + "]}";
        EXPECT_EQ(putBatch(body)["create"][0][c.member], c.stored) << c.fields;
        const Json withComma = StoreClient::json(commaClient.put(batch, body));
        EXPECT_EQ(withComma["create"][0][c.member],
            c.storedWithComma.is_null() ? c.stored : c.storedWithComma)
            << c.fields << " with a decimal comma";
    }
}

// The failures recorded from a real store, item by item, with its ids.
TEST_F(ProductRoutes, batchReportsFailedItemsAsRecorded)
{
    // Fixed ids 10 and 11 let the recorded request body and its error items refer to these
    // products.
    store.addProduct({ { "id", 10 }, { "name", "Guarana 2L 096497" }, { "sku", "SKU-A-096497" } });
    store.addProduct({ { "id", 11 }, { "name", "Cola 350ml 096497" }, { "sku", "SKU-B-096497" } });
    const Json recorded = recordedExchange("06_batch_update_with_errors.json");
    const Json answer = putBatch(recorded["request"]["body"].dump());
    EXPECT_EQ(answer["create"][0]["sku"], "SKU-C-096497");
    // The first update succeeds; the next two must equal the recorded error items member for
    // member.
    EXPECT_EQ(answer["update"][0]["regular_price"], "10.50");
    EXPECT_EQ(answer["update"][1], recorded["body"]["update"][1]);
    EXPECT_EQ(answer["update"][2], recorded["body"]["update"][2]);

    // A create with a taken SKU fails with the same error as the recorded update, except that its
    // id is 0.
    Json duplicateSku = recorded["body"]["update"][2];
    duplicateSku["id"] = 0;
    EXPECT_EQ(putBatch(R"({"create":[{"name":"Outro","sku":"SKU-A-096497"}]})")["create"][0],
        duplicateSku);
    EXPECT_EQ(StoreClient::json(client.get(products + "/11"))["sku"], "SKU-B-096497")
        << "a failed update changes nothing";
}

TEST_F(ProductRoutes, batchTakesAtMostHundredItems)
{
    // Builds count items with distinct names and SKUs, so only the size limit can fail a batch.
    const auto items = [](int count) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({ { "name", "P" + std::to_string(i) }, { "sku", std::to_string(i) } });
        return list;
    };
    EXPECT_EQ(putBatch(Json { { "create", items(100) } }.dump())["create"].size(), 100u);
    // Create and update items count together: 101 creates, or 50 creates plus 51 updates, each
    // exceed the 100-item limit and give 413. Two empty lists answer an empty array. Only the
    // first batch stores anything, which leaves the count at 100.
    EXPECT_EQ(putBatch(Json { { "create", items(101) } }.dump(), 413),
        recordedExchange("15_batch_over_limit.json")["body"]);
    EXPECT_EQ(
        putBatch(Json { { "create", items(50) }, { "update", items(51) } }.dump(), 413)["code"],
        "woocommerce_rest_request_entity_too_large");
    EXPECT_EQ(putBatch(R"({ "create": [], "update": []})"), Json::array());
    EXPECT_EQ(store.productCount(), 100u);
}

TEST_F(ProductRoutes, pagesWalkEveryProductOnceNewestFirst)
{
    // Paging 250 products at 100 per page gives 3 pages of 100, 100 and 50. Page 4 is an empty
    // list with the same headers, not an error.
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
    // Ids descend across pages and none repeats, so each product appears exactly once.
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend())) << "newest first";
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

// What the catalog's index asks for, and what a page of it costs.
TEST_F(ProductRoutes, fieldsParameterKeepsOnlyTheNamedMembers)
{
    // Builds 100 products with ordinary names, prices and descriptions, so the byte sizes printed
    // below reflect a typical page.
    for (int i = 0; i < 100; ++i)
        store.addProduct({ { "name", "Produto de nome comum " + std::to_string(i) },
            { "sku", std::to_string(i) }, { "regular_price", "10.50" },
            { "description", "Uma descrição de produto de tamanho comum." } });
    const auto whole = client.get(products + "?per_page=100&page=1");
    const auto trimmed = client.get(products + "?per_page=100&page=1&_fields=id,sku");
    ASSERT_EQ(trimmed->status, 200);
    const Json list = StoreClient::json(trimmed);
    ASSERT_EQ(list.size(), 100u);
    // The first product listed is the newest, SKU "99", and _fields leaves only id and sku in the
    // order asked.
    EXPECT_EQ(list[0],
        Json::parse(R"({"id":)" + StoreClient::json(whole)[0]["id"].dump() + R"(,"sku":"99"})"));
    EXPECT_EQ(trimmed->get_header_value("X-WP-TotalPages"), "1");
    std::cout << "[ figure   ] a page of 100 products: " << whole->body.size() << " bytes, "
              << trimmed->body.size() << " with _fields=id,sku\n";
    // An unknown id still answers the full error object even though _fields asks only for id.
    EXPECT_EQ(StoreClient::json(client.get(products + "/999?_fields=id"))["code"],
        "woocommerce_rest_product_invalid_id")
        << "errors are never trimmed";
}

TEST_F(ProductRoutes, singleProductRoutes)
{
    // Creating a product answers 201 with a Location header pointing at the new product. A later
    // partial update changes the price and keeps the SKU, and the ?sku= filter finds the product
    // again.
    const auto created
        = client.post(products, R"({"name":"Suco","sku":"7","regular_price":"4.50"})");
    ASSERT_EQ(created->status, 201);
    const std::string id = StoreClient::json(created)["id"].dump();
    EXPECT_EQ(created->get_header_value("Location"), store.baseUrl() + products + "/" + id);

    const auto updated = client.put(products + "/" + id, R"({"regular_price":"5.00"})");
    EXPECT_EQ(StoreClient::json(updated)["regular_price"], "5.00");
    EXPECT_EQ(StoreClient::json(updated)["sku"], "7");
    EXPECT_EQ(StoreClient::json(client.get(products + "?sku=7"))[0]["id"].dump(), id);

    // An unknown id answers 404 with WooCommerce's invalid-id code.
    const auto missing = client.get(products + "/999");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(StoreClient::json(missing)["code"], "woocommerce_rest_product_invalid_id");
}
