#include "CatalogRun.h"
#include "catalog/Integrate.h"
#include "exchange/Error.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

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
    EXPECT_EQ(reporter.logLines().last(), QString());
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
        (std::vector<std::string> { "GET wc/v3/products/categories?per_page=100&page=1" }));
    EXPECT_TRUE(dm->conection.connected()); // no clean-up
    EXPECT_EQ(reporter.statusLine(), QStringLiteral("Buscando as Categorias"));
}

TEST_F(IntegrateTest, AStoreThatNeverFinishesAnsweringEndsTheCallAtItsDeadline)
{
    addGroup(3, QStringLiteral("Bebidas"));
    addProduct(42, QStringLiteral("Guaraná"), 3);
    setPicture(42, jpeg('a'));
    HttpTransport &transport = dm->restClient.transport();
    transport.setDeadline(CallDeadline::Ordinary, 1s);
    transport.setDeadline(CallDeadline::Long, 2s);
    const QString oneSecond
        = QStringLiteral("A loja não terminou de responder em 1 s; a chamada foi interrompida.");
    const QString twoSeconds
        = QStringLiteral("A loja não terminou de responder em 2 s; a chamada foi interrompida.");
    const struct {
        const char *method;
        const char *path;
        QString failure; // of the run
        QString productLine; // in the log
    } cases[] = {
        { "GET", "/wp-json/wc/v3/products/categories", oneSecond, {} },
        // Only that product fails; the run goes on without its picture.
        { "POST", "/wp-json/wc/v2/media", {},
            QStringLiteral("Produto não integrado: ") + twoSeconds },
        { "PUT", "/wp-json/wc/v3/products/batch", twoSeconds, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        store.faults().clear();
        store.faults().add(c.method, c.path, Fault::drip(200ms));
        const qsizetype logged = reporter.logLines().size();

        EXPECT_EQ(failure(), c.failure);
        const QStringList productLines
            = reporter.logLines().mid(logged).filter(QStringLiteral("Produto não integrado"));
        EXPECT_EQ(
            productLines, c.productLine.isEmpty() ? QStringList() : QStringList { c.productLine });
    }
}

TEST_F(IntegrateTest, RefusedSettingsCallNothing)
{
    setting(QStringLiteral("sgdb"), QVariant());

    EXPECT_EQ(failure(), QStringLiteral("Configure o banco de dados."));

    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(reporter.logLines().isEmpty());
}

} // namespace
