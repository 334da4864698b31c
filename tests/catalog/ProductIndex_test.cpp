#include "CatalogRun.h"
#include "catalog/ProductIndex.h"
#include "config/Validate.h"

namespace {

// The index asks page after page until one comes back short or the store's
// page count is reached, and holds every store product, newest first as the
// store lists them, by id and SKU only.
TEST_F(CatalogRun, ProductIndexWalksEveryPage)
{
    validate();
    const struct {
        int products;
        std::size_t calls;
    } cases[] = { { 0, 1 }, { 99, 1 }, { 100, 1 }, { 200, 2 }, { 250, 3 } };
    int inStore = 0;
    std::map<std::string, int> ids;
    for (const auto &c : cases) {
        for (; inStore < c.products; ++inStore)
            ids[std::to_string(inStore)]
                = store.addProduct({ { "name", "Produto " + std::to_string(inStore) },
                    { "sku", std::to_string(inStore) } });
        clearCalls();

        AllProductWoo();

        EXPECT_EQ(calls().size(), c.calls) << c.products;
        EXPECT_EQ(calls().back(),
            "GET wc/v3/products?per_page=100&page=" + std::to_string(c.calls)
                + "&_fields=id%2Csku");
        MemTable &index = dm->cdsProducts;
        ASSERT_EQ(index.recordCount(), c.products);
        if (c.products > 0) {
            index.first();
            EXPECT_EQ(index.text(QStringLiteral("sku")), QString::number(c.products - 1));
            ASSERT_TRUE(index.locate(QStringLiteral("sku"), QStringLiteral("0")));
            EXPECT_EQ(index.text(QStringLiteral("id")), QString::number(ids["0"]));
            EXPECT_EQ(index.text(QStringLiteral("name")), QString());
        }
    }
}

} // namespace
