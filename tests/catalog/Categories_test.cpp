/*
 * Tests the category push against the local store. Company-1 ERP groups become store categories
 * with slug "group", and their subgroups get slug "group-subgroup" with the group's store id as
 * parent. push() validates, clears the journal so only the push's own calls are seen, and then
 * runs categories(). The tests check the calls in order, the JSON bodies sent, what the store ends
 * up holding and the log lines.
 */
#include "CatalogRun.h"
#include "catalog/Categories.h"
#include "config/Validate.h"

namespace {

using localstore::Json;

const std::string categoriesPath = "/wp-json/wc/v3/products/categories";
// "%2C" is the URL-encoded comma, so the page asks only for each category's id and slug.
const std::string firstPage = "GET wc/v3/products/categories?per_page=100&page=1&_fields=id%2Cslug";

class CategoriesTest : public CatalogRun {
protected:
    // Validation runs before the journal is cleared, so calls() and bodies() see only what
    // categories() sent.
    void push()
    {
        validate();
        clearCalls();
        categories();
    }

    // The bodies come in the order the store received them.
    std::vector<std::string> bodies(const std::string &method, const std::string &path)
    {
        std::vector<std::string> result;
        for (const auto &entry : requests(method, path))
            result.push_back(entry.body);
        return result;
    }
};

TEST_F(CategoriesTest, NewGroupIsCreatedAndItsSubgroupsHangUnderIt)
{
    addGroup(3, QStringLiteral("Bebidas \"geladas\""));
    addSubgroup(3, 7, QStringLiteral("Refrigerantes"));
    addSubgroup(3, 8, QStringLiteral("Sucos"));
    // These two rows belong to company 2, and the expected calls below hold only three POSTs, so
    // they are left out.
    addGroup(4, QStringLiteral("De outra empresa"), 2);
    addSubgroup(3, 9, QStringLiteral("De outra empresa"), 2);

    push();

    // No list fetch after the creates: the new categories come from their answers.
    const std::string post = "POST wc/v3/products/categories";
    EXPECT_EQ(calls(), (std::vector<std::string> { firstPage, post, post, post }));
    // The test expects the first created category to get store id 16, matching the parent "16" in
    // the subgroups' bodies. If that id holds another slug, groupId is 0 and the ASSERT stops the
    // test.
    const int groupId = store.category(16)["slug"] == "3" ? 16 : 0;
    ASSERT_NE(groupId, 0);
    // The quotes in the group name go out JSON-escaped. The parent id is sent as a string, while
    // the store keeps it as a number (see the comparison with an int below).
    EXPECT_EQ(bodies("POST", categoriesPath),
        (std::vector<std::string> {
            R"({"name":"Bebidas \"geladas\"","slug":"3"})",
            R"({"name":"Refrigerantes","slug":"3-7","parent":"16"})",
            R"({"name":"Sucos","slug":"3-8","parent":"16"})",
        }));
    EXPECT_EQ(store.category(17)["parent"], groupId);
    // The expected log includes the empty strings between the step lines.
    EXPECT_EQ(reporter.logLines(),
        (QStringList { QStringLiteral("Buscando as Categorias"), QString(), QString(),
            QStringLiteral("Categoria 3"), QStringLiteral("Categoria 3-7"),
            QStringLiteral("Categoria 3-8"), QString() }));
}

TEST_F(CategoriesTest, ExistingCategoriesAreUpdatedByTheirStoreId)
{
    // Both categories exist before the push, so their slugs are matched, no POST is expected, and
    // each one is updated by the store id addCategory returned.
    const int group = store.addCategory({ { "name", "Antigo" }, { "slug", "3" } });
    const int sub = store.addCategory({ { "name", "Sub antigo" }, { "slug", "3-7" } });
    addGroup(3, QStringLiteral("Bebidas"));
    addSubgroup(3, 7, QStringLiteral("Refrigerantes"));

    push();

    const std::string put = "PUT wc/v3/products/categories/";
    EXPECT_EQ(calls(),
        (std::vector<std::string> {
            firstPage, put + std::to_string(group), put + std::to_string(sub) }));
    const auto sent = bodies("PUT", categoriesPath + "/" + std::to_string(sub));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0],
        R"({"name":"Refrigerantes","slug":"3-7","parent":")" + std::to_string(group) + R"("})");
    EXPECT_EQ(store.category(group)["name"], "Bebidas");
    EXPECT_EQ(store.category(sub)["parent"], group);
}

// The store lists categories by name; these sort after the first page.
TEST_F(CategoriesTest, CategoriesBeyondTheFirstPageAreFoundNotDuplicated)
{
    // With 150 other categories plus these two, the 152 do not fit on one page of 100. Because of
    // their names the two wanted slugs sort onto page 2, which must be fetched for them to be
    // found and updated instead of created again.
    for (int i = 1; i <= 150; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Categoria %03d", i);
        store.addCategory({ { "name", name } });
    }
    const int group = store.addCategory({ { "name", "Zz antigo" }, { "slug", "3" } });
    const int sub = store.addCategory({ { "name", "Zz sub" }, { "slug", "3-7" } });
    addGroup(3, QStringLiteral("Bebidas"));
    addSubgroup(3, 7, QStringLiteral("Refrigerantes"));

    push();

    EXPECT_EQ(calls(),
        (std::vector<std::string> { firstPage,
            "GET wc/v3/products/categories?per_page=100&page=2&_fields=id%2Cslug",
            "PUT wc/v3/products/categories/" + std::to_string(group),
            "PUT wc/v3/products/categories/" + std::to_string(sub) }));
    EXPECT_EQ(store.category(sub)["parent"], group);
}

// The store refuses the empty parent, as WordPress does: logged, and the
// subgroup is created on a later run, once its group is.
TEST_F(CategoriesTest, RefusedGroupLeavesItsSubgroupsWithoutParent)
{
    // The fault is added with a final argument of 1, and the test then expects the subgroup's POST
    // to have been sent and recorded after the refused group.
    store.faults().add("POST", categoriesPath,
        localstore::Fault::respond(400,
            R"({"code":"term_exists","message":"A term with the name provided already exists with this parent.","data":{"status":400,"resource_id":20}})"),
        1);
    addGroup(3, QStringLiteral("Bebidas"));
    addSubgroup(3, 7, QStringLiteral("Refrigerantes"));

    push();

    const auto sent = bodies("POST", categoriesPath);
    ASSERT_EQ(sent.size(), 2u);
    // With its group refused, the subgroup goes out with an empty parent.
    EXPECT_EQ(sent[1], R"({"name":"Refrigerantes","slug":"3-7","parent":""})");
    // QStringList::count counts lines equal to the whole string, so exactly two log lines must
    // read just "Bug Integração: ".
    EXPECT_EQ(reporter.logLines().count(QStringLiteral("Bug Integração: ")), 2);

    // The second push clears the journal first, so "again" holds only its own POSTs: the group
    // once more, then the subgroup with a real parent.
    push();
    const auto again = bodies("POST", categoriesPath);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1], R"({"name":"Refrigerantes","slug":"3-7","parent":"16"})");
}

} // namespace
