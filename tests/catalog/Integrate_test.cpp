#include "CatalogRun.h"
#include "catalog/Integrate.h"
#include "exchange/Error.h"

namespace {

using localstore::Fault;

class IntegrateTest : public CatalogRun {
protected:
    QString failure()
    {
        try {
            integrate();
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(IntegrateTest, CompletedRunClosesWhatItOpenedAndKeepsTheProductIndex)
{
    store.addProduct({ { "name", "Só na loja" }, { "sku", "900" } });
    store.addProduct({ { "name", "Guaraná" }, { "sku", "42" } });
    addGroup(3, QStringLiteral("Bebidas"));
    addProduct(42, QStringLiteral("Guaraná"), 3);

    integrate();

    EXPECT_FALSE(dm->conection.connected());
    for (const MemTable *table :
        { &dm->cdsCategories, &dm->cdsProductsAux, &dm->cdsProductImage }) {
        EXPECT_FALSE(table->isOpen()) << table->name().toStdString();
        EXPECT_TRUE(table->fields().isEmpty()) << table->name().toStdString();
    }
    ASSERT_TRUE(dm->cdsProducts.isOpen());
    EXPECT_EQ(dm->cdsProducts.recordCount(), 2);
    EXPECT_FALSE(dm->fdqProduto.isOpen());
    EXPECT_EQ(reporter.logLines().at(reporter.logLines().size() - 2), QString());
    EXPECT_EQ(reporter.statusLine(), QString());
    EXPECT_EQ(reporter.position(), 0);

    // The next run opens everything again.
    clearCalls();
    integrate();
    EXPECT_EQ(batches().size(), 1u);
}

TEST_F(IntegrateTest, ErrorInTheCategoryPushEndsTheRunBeforeTheProducts)
{
    addGroup(3, QStringLiteral("Bebidas"));
    addProduct(42, QStringLiteral("Guaraná"), 3);
    store.faults().add("GET", "/wp-json/wc/v3/products/categories",
        Fault::htmlPage(503, "<html>Manutenção</html>"));

    EXPECT_EQ(failure(), QStringLiteral("Response content is not valid JSON"));

    EXPECT_EQ(calls(),
        (std::vector<std::string> { "GET wc/v3/products?per_page=100&page=1&_fields=id%2Csku",
            "GET wc/v3/products/categories?per_page=100&page=1&_fields=id%2Cslug" }));
    EXPECT_TRUE(dm->conection.connected()); // no clean-up
    EXPECT_EQ(reporter.statusLine(), QStringLiteral("Buscando as Categorias"));
}

TEST_F(IntegrateTest, RefusedSettingsCallNothing)
{
    setting(QStringLiteral("sgdb"), QVariant());

    EXPECT_EQ(failure(), QStringLiteral("Configure o banco de dados."));

    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(reporter.logLines().size(), 1);
    EXPECT_TRUE(reporter.logLines()[0].startsWith(QStringLiteral("Resumo: 0 produtos enviados")));
}

} // namespace
