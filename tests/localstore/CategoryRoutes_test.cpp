/*
 * Tests the product-category routes of a started LocalStore over HTTP through StoreClient,
 * comparing answers with exchanges recorded from a real store and with WordPress's rules for names
 * and slugs. gtest builds a new fixture for each test, so every test starts with only the default
 * category, which takes id 15; the first category a test creates gets 16. LenientCategoryRoutes
 * differs only in the config it passes to the store before the store starts.
 */
#include "StoreClient.h"

#include <gtest/gtest.h>

using localstore::LocalStore;
using localstore::StoreConfig;
using Json = nlohmann::ordered_json;

namespace {

// The collection path used by every request; a single category's path adds "/" and its id.
const std::string categories = "/wp-json/wc/v3/products/categories";

// Member names in order. With ordered_json the order is the order the members were written in, so
// comparing two key lists checks the order of the members as well as which members there are.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items())
        keys.push_back(item.key());
    return keys;
}

class CategoryRoutes : public ::testing::Test {
protected:
    // The store member is declared before the client, so it is built first and the client can be
    // made from it; start runs in the body, after both members exist.
    explicit CategoryRoutes(StoreConfig config = {})
        : store(std::move(config))
    {
        store.start();
    }

    // Posts the body and returns the answer as JSON. EXPECT rather than ASSERT lets a test go on
    // and inspect an error body, and the raw body is printed when the status differs.
    Json create(const Json &body, int expectedStatus = 201)
    {
        const auto result = client.post(categories, body.dump());
        EXPECT_EQ(result->status, expectedStatus) << result->body;
        return StoreClient::json(result);
    }

    LocalStore store;
    StoreClient client { store };
};

} // namespace

TEST_F(CategoryRoutes, createAnswersInTheRecordedShape)
{
    const Json recorded = recordedExchange("03_post_category.json");
    // Sends the recorded request body again, so the answer can be compared with the recorded
    // answer member by member.
    const auto result = client.post(categories, recorded["request"]["body"].dump());
    ASSERT_EQ(result->status, 201);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=UTF-8");
    // The id is 16 because the default category already took 15.
    EXPECT_EQ(result->get_header_value("Location"), store.baseUrl() + categories + "/16");
    const Json body = StoreClient::json(result);
    EXPECT_EQ(keysOf(body), keysOf(recorded["body"]));
    EXPECT_EQ(body["id"], 16);
    EXPECT_EQ(body["slug"], "bebidas-096497");
    EXPECT_EQ(body["parent"], 0);
    // WordPress writes "/" as "\/".
    EXPECT_NE(result->body.find("http:\\/\\/127.0.0.1"), std::string::npos);
}

// The sequence recorded from a real store: a taken slug gets "-2", the same
// name under the same parent is refused, under another parent it is accepted
// with the parent's slug appended.
TEST_F(CategoryRoutes, namesAndSlugsFollowWordPress)
{
    const int bebidas
        = create({ { "name", "Bebidas 096497" }, { "slug", "bebidas-096497" } })["id"];
    // The slug is taken and the parent is top level, so there is no parent slug to append and the
    // first numeric suffix, "-2", is used.
    EXPECT_EQ(create({ { "name", "Bebidas dup 096497" }, { "slug", "bebidas-096497" } })["slug"],
        "bebidas-096497-2");
    // Same name, same parent, no slug: refused, and the whole error body must equal the recorded
    // one.
    EXPECT_EQ(create({ { "name", "Bebidas 096497" } }, 400),
        recordedExchange("04b_duplicate_name_same_parent.json")["body"]);
    // This name differs from the first only in case and repeats its slug, so the clash is found
    // through the slug.
    EXPECT_EQ(create({ { "name", "bebidas 096497" }, { "slug", "bebidas-096497" } }, 400)["code"],
        "term_exists");
    // A new slug tells two categories of the same name apart.
    EXPECT_EQ(create({ { "name", "Bebidas 096497" }, { "slug", "7" } })["slug"], "7");
    // No category under bebidas has this name, so it is accepted. The slug made from the name is
    // taken, so the parent's slug is appended once, and that result is free.
    const Json child = create({ { "name", "Bebidas 096497" }, { "parent", bebidas } });
    EXPECT_EQ(child["slug"], "bebidas-096497-bebidas-096497");
    EXPECT_EQ(child["parent"], bebidas);
}

TEST_F(CategoryRoutes, parentArrivesAsNumberOrText)
{
    const int group = create({ { "name", "Bebidas" }, { "slug", "3" } })["id"];
    // A parent given as decimal text is read as the integer id.
    EXPECT_EQ(create({ { "name", "Sucos" }, { "slug", "3-7" },
                  { "parent", std::to_string(group) } })["parent"],
        group);
    // On create, an unknown parent answers 404.
    const Json unknown = create({ { "name", "Águas" }, { "slug", "3-9" }, { "parent", 999 } }, 404);
    EXPECT_EQ(unknown["code"], "woocommerce_rest_term_invalid");
    EXPECT_EQ(unknown["message"], "Parent resource does not exist.");
}

class LenientCategoryRoutes : public CategoryRoutes {
protected:
    // The lambda is called at once, so the base class gets a finished config before the store
    // starts.
    LenientCategoryRoutes()
        : CategoryRoutes([] {
            StoreConfig config;
            config.strictParentType = false;
            return config;
        }())
    {
    }
};

// As WordPress validates it.
TEST_F(CategoryRoutes, emptyParentIsNotAnInteger)
{
    // The default config is strict, so an empty string is not taken as an integer.
    const Json refused = create({ { "name", "Chás" }, { "slug", "3-8" }, { "parent", "" } }, 400);
    EXPECT_EQ(refused["code"], "rest_invalid_param");
    EXPECT_EQ(refused["data"]["params"]["parent"], "parent is not of type integer.");
}

TEST_F(LenientCategoryRoutes, emptyParentIsTopLevel)
{
    // With the strict check off, an empty parent means top level, 0.
    EXPECT_EQ(create({ { "name", "Chás" }, { "slug", "3-8" }, { "parent", "" } })["parent"], 0);
}

TEST_F(CategoryRoutes, updateChangesNameSlugAndParent)
{
    const int group = create({ { "name", "Bebidas" }, { "slug", "3" } })["id"];
    const int other = create({ { "name", "Limpeza" }, { "slug", "4" } })["id"];
    const int sub = create({ { "name", "Sucos" }, { "slug", "sucos" } })["id"];

    // The parent is sent as text here too.
    const auto updated = client.put(categories + "/" + std::to_string(sub),
        R"({"name":"Sucos & Néctares","slug":"3-7","parent":")" + std::to_string(group) + "\"}");
    ASSERT_EQ(updated->status, 200) << updated->body;
    const Json body = StoreClient::json(updated);
    // The ampersand comes back as "&amp;", the form in which names are stored.
    EXPECT_EQ(body["name"], "Sucos &amp; Néctares");
    EXPECT_EQ(body["slug"], "3-7");
    EXPECT_EQ(body["parent"], group);
    // A later GET returns exactly the record the PUT answered with.
    EXPECT_EQ(StoreClient::json(client.get(categories + "/" + std::to_string(sub))), body);

    // A slug another category holds, parent unchanged: WordPress gives up with a 500.
    const auto clash = client.put(categories + "/" + std::to_string(other), R"({"slug":"3"})");
    EXPECT_EQ(clash->status, 500);
    EXPECT_EQ(StoreClient::json(clash)["code"], "duplicate_term_slug");

    const auto unknown = client.put(categories + "/999", R"({"name":"X"})");
    EXPECT_EQ(unknown->status, 404);
    // An unknown id on update answers 404, and the whole error body is checked.
    EXPECT_EQ(StoreClient::json(unknown),
        Json::parse(
            R"({"code":"woocommerce_rest_term_invalid","message":"Resource does not exist.","data":{"status":404}})"));
}

TEST_F(CategoryRoutes, listPagesByNameWithTotals)
{
    // The 150 added plus the default category make the 151 in X-WP-Total; at 100 per page that is
    // 2 pages.
    for (int i = 0; i < 150; ++i)
        store.addCategory(
            { { "name", "Grupo " + std::to_string(1000 + i) }, { "slug", std::to_string(i) } });
    const auto first = client.get(categories + "?per_page=100&page=1");
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("X-WP-Total"), "151");
    EXPECT_EQ(first->get_header_value("X-WP-TotalPages"), "2");
    const Json firstPage = StoreClient::json(first);
    ASSERT_EQ(firstPage.size(), 100u);
    // Every number has four digits, so sorting the names as text also sorts them by number.
    EXPECT_EQ(firstPage[0]["name"], "Grupo 1000");
    const Json second = StoreClient::json(client.get(categories + "?per_page=100&page=2"));
    ASSERT_EQ(second.size(), 51u);
    // "Uncategorized" sorts after every "Grupo" name, so it is the 51st item of page 2, at index
    // 50.
    EXPECT_EQ(second[50]["name"], "Uncategorized");

    // 100 is the largest page size accepted.
    const auto tooMany = client.get(categories + "?per_page=101");
    EXPECT_EQ(tooMany->status, 400);
    EXPECT_EQ(StoreClient::json(tooMany)["data"]["params"]["per_page"],
        "per_page must be between 1 (inclusive) and 100 (inclusive)");
}
