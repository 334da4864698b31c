/*
 * Tests the order routes of LocalStore through HTTP, with orders seeded directly into the store.
 * The fixture adds two products before starting the store, so seeded lines can resolve by id or
 * SKU. listedIds reads the ids of a listing in answer order, and keysOf compares member order,
 * which ordered_json keeps as inserted.
 */
#include "StoreClient.h"

#include <gtest/gtest.h>

using localstore::LocalStore;
using Json = nlohmann::ordered_json;

namespace {

const std::string orders = "/wp-json/wc/v3/orders";

// ordered_json keeps insertion order, so comparing these vectors checks that members appear in the
// recorded order.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items())
        keys.push_back(item.key());
    return keys;
}

// Only four billing members are given; the store fills the rest with empty text.
Json billing(const std::string &email)
{
    return { { "first_name", "Maria" }, { "last_name", "Silva" }, { "address_1", "Rua A, 10" },
        { "email", email } };
}

class OrderRoutes : public ::testing::Test {
protected:
    OrderRoutes()
    {
        // Product 10 has only a regular price; product 11 also has a sale price.
        store.addProduct({ { "id", 10 }, { "name", "Guarana 2L 096497" }, { "sku", "SKU-A-096497" },
            { "regular_price", "10.50" }, { "manage_stock", true }, { "stock_quantity", 45 } });
        store.addProduct({ { "id", 11 }, { "name", "Cola 350ml 096497" }, { "sku", "SKU-B-096497" },
            { "regular_price", "4.50" }, { "sale_price", "3.99" } });
        store.start();
    }

    std::vector<int> listedIds(const std::string &query)
    {
        std::vector<int> ids;
        for (const Json &order : StoreClient::json(client.get(orders + query)))
            ids.push_back(order["id"]);
        return ids;
    }

    LocalStore store;
    StoreClient client { store };
};

} // namespace

// The recorded order request as a seed gives the recorded order back.
TEST_F(OrderRoutes, seededOrderAnswersAsRecorded)
{
    // Only chosen members are compared, because ids, keys and dates come from this store's
    // sequence and clock. date_paid only has to be set.
    const Json recorded = recordedExchange("08_post_order_processing.json");
    const int id = store.addOrder(recorded["request"]["body"]);
    const Json order = StoreClient::json(client.get(orders + "/" + std::to_string(id)));
    const Json &expected = recorded["body"];
    EXPECT_EQ(keysOf(order), keysOf(expected));
    for (const char *member : { "status", "currency", "total", "shipping_total", "billing",
             "shipping", "customer_note", "payment_method", "payment_method_title", "is_editable",
             "needs_payment", "needs_processing", "currency_symbol" })
        EXPECT_EQ(order[member], expected[member]) << member;
    EXPECT_FALSE(order["date_paid"].is_null());
    ASSERT_EQ(order["line_items"].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(keysOf(order["line_items"][i]), keysOf(expected["line_items"][i]));
        for (const char *member :
            { "name", "product_id", "quantity", "subtotal", "total", "sku", "price" })
            EXPECT_EQ(order["line_items"][i][member], expected["line_items"][i][member]) << member;
    }
    EXPECT_EQ(order["shipping_lines"][0]["total"], "15.00");
}

TEST_F(OrderRoutes, linesOfProductsTheStoreDoesNotKnow)
{
    // The first line's SKU "77" names no product, so its given name, SKU and price are kept: 2 ×
    // 12.50 gives a total of "25.00". The second line has only a quantity and renders like a
    // deleted product.
    const int id
        = store.addOrder({ { "status", "processing" }, { "billing", billing("ana@example.test") },
            { "line_items",
                { { { "sku", "77" }, { "quantity", 2 }, { "price", "12.50" }, { "name", "Pão" } },
                    { { "quantity", 1 } } } } });
    const Json lines = store.order(id)["line_items"];
    EXPECT_EQ(lines[0]["product_id"], 0);
    EXPECT_EQ(lines[0]["sku"], "77");
    EXPECT_EQ(lines[0]["price"], 12.5);
    EXPECT_EQ(lines[0]["total"], "25.00");
    // As a real store answers for a product deleted since the sale.
    const Json recorded
        = recordedExchange("09b_post_order_unknown_sku.json")["body"]["line_items"][0];
    for (const char *member : { "name", "product_id", "sku", "price", "total", "image" })
        EXPECT_EQ(lines[1][member], recorded[member]) << member;
    // The order total is 25.00 from the first line, plus 0.00 from the second and from shipping.
    EXPECT_EQ(store.order(id)["total"], "25.00");
}

TEST_F(OrderRoutes, listFiltersByStatusNewestFirst)
{
    // The listing goes highest id first, so pending or processing gives ids[4], ids[1], ids[0].
    // Pending alone is ids[4], ids[0], and page 2 of size 1 is ids[0].
    std::vector<int> ids;
    for (const char *status :
        { "pending", "processing", "on-hold", "completed", "pending", "cancelled" })
        ids.push_back(store.addOrder({ { "status", status }, { "billing", billing("a@b.test") } }));
    const auto open = client.get(orders + "?status=pending,processing&per_page=100");
    ASSERT_EQ(open->status, 200);
    EXPECT_EQ(open->get_header_value("X-WP-Total"), "3");
    const std::vector<int> openIds = listedIds("?status=pending,processing&per_page=100");
    EXPECT_EQ(openIds, (std::vector<int> { ids[4], ids[1], ids[0] }));
    EXPECT_EQ(listedIds("?per_page=100").size(), 6u);
    EXPECT_EQ(listedIds("?status=pending&per_page=1&page=2"), std::vector<int> { ids[0] });

    // "aberto" is not an accepted status, so the whole request fails with 400.
    const auto wrong = client.get(orders + "?status=pending,aberto");
    EXPECT_EQ(wrong->status, 400);
    EXPECT_EQ(StoreClient::json(wrong)["code"], "rest_invalid_param");
}

TEST_F(OrderRoutes, statusChangeTakesTheOrderOutOfTheOpenList)
{
    const int first
        = store.addOrder({ { "status", "processing" }, { "billing", billing("a@b.test") } });
    const int second
        = store.addOrder({ { "status", "pending" }, { "billing", billing("c@d.test") } });
    const std::string open = "?status=pending,processing&per_page=100";

    // POST and PUT both update; on-hold is outside the pending,processing filter.
    const auto held = client.post(orders + "/" + std::to_string(first), R"({"status": "on-hold"})");
    ASSERT_EQ(held->status, 200);
    EXPECT_EQ(StoreClient::json(held)["status"], "on-hold");
    EXPECT_EQ(listedIds(open), std::vector<int> { second });
    EXPECT_EQ(
        client.put(orders + "/" + std::to_string(second), R"({"status": "on-hold"})")->status, 200);
    EXPECT_TRUE(listedIds(open).empty());

    // Updating an unknown id answers 400, while reading it answers 404.
    const auto unknown = client.post(orders + "/999", R"({"status": "on-hold"})");
    EXPECT_EQ(unknown->status, 400);
    EXPECT_EQ(StoreClient::json(unknown),
        Json::parse(
            R"({"code":"woocommerce_rest_shop_order_invalid_id","message":"Invalid ID.","data":{"status":400}})"));
    EXPECT_EQ(client.get(orders + "/999")->status, 404);
    // An unknown status value is refused with 400 even for an existing order.
    EXPECT_EQ(
        client.post(orders + "/" + std::to_string(first), R"({"status": "em espera"})")->status,
        400);
}
