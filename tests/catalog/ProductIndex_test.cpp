#include "CatalogRun.h"
#include "catalog/ProductIndex.h"
#include "config/Validate.h"

namespace {

// The index asks page after page until one comes back short, and holds every
// store product in the store's order.
TEST_F(CatalogRun, ProductIndexWalksEveryPage)
{
    validate();
    const struct {
        int products;
        std::size_t calls;
    } cases[] = { { 0, 1 }, { 99, 1 }, { 100, 2 }, { 250, 3 } };
    int inStore = 0;
    for (const auto &c : cases) {
        for (; inStore < c.products; ++inStore)
            store.addProduct({ { "name", "Produto " + std::to_string(inStore) },
                { "sku", std::to_string(inStore) } });
        clearCalls();

        AllProductWoo();

        EXPECT_EQ(calls().size(), c.calls) << c.products;
        EXPECT_EQ(
            calls().back(), "GET wc/v3/products?per_page=100&page=" + std::to_string(c.calls));
        MemTable &index = dm->cdsProducts;
        ASSERT_EQ(index.recordCount(), c.products);
        if (c.products > 0) {
            ASSERT_TRUE(index.locate(QStringLiteral("sku"), QString::number(c.products - 1)));
            EXPECT_EQ(index.text(QStringLiteral("name")),
                QStringLiteral("Produto %1").arg(c.products - 1));
        }
    }
}

} // namespace
