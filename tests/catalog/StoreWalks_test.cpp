/*
 * Runs the catalog integration against a local store with injected faults and checks how it walks
 * the store's paged category and product lists. StoreWalksTest adds two helpers: failure(), which
 * runs integrate() and returns the Error message (empty if none), and sent(), which keeps only the
 * recorded calls that are not GETs. The first test checks that every kind of incomplete list read
 * stops the run before any write is sent. The second checks that the walk stops at the page count
 * the store reports.
 */
#include "CatalogRun.h"
#include "catalog/Integrate.h"
#include "exchange/Error.h"

namespace {

using localstore::Fault;
using localstore::Json;

const std::string categoriesPath = "/wp-json/wc/v3/products/categories";
const std::string productsPath = "/wp-json/wc/v3/products";
// Suffix that ends every expected failure message in the first test.
const QString stopped = QStringLiteral(" A integração foi interrompida.");

class StoreWalksTest : public CatalogRun {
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

    std::vector<std::string> sent()
    {
        std::vector<std::string> writes;
        for (const std::string &call : calls()) {
            // rfind at position 0 is a prefix test: calls beginning with "GET " are reads, and
            // everything else counts as a write.
            if (call.rfind("GET ", 0) != 0)
                writes.push_back(call);
        }
        return writes;
    }

    // A full page of products, the same whatever page is asked for.
    static std::string samePage()
    {
        // With 100 entries the page is full, so the walk asks for page 2 and receives the same ids
        // again, which the walk reports as a store ignoring "page".
        Json page = Json::array();
        for (int id = 1; id <= 100; ++id)
            page.push_back({ { "id", id }, { "sku", "loja-" + std::to_string(id) } });
        return page.dump();
    }
};

// A list read in part would have the push create again what the store has.
TEST_F(StoreWalksTest, ListTheStoreDoesNotGiveWholeEndsTheRunBeforeAnythingIsSent)
{
    // 150 categories make the category list span two pages, so the 500 below can land on page 2.
    for (int i = 1; i <= 150; ++i)
        store.addCategory({ { "name", "Categoria " + std::to_string(i) } });
    addGroup(3, QStringLiteral("Bebidas"));
    addProduct(42, QStringLiteral("Guaraná"), 3);
    const struct {
        const char *name;
        std::function<void(localstore::Faults &)> faults;
        QString message;
    } cases[] = {
        { "500 on the second category page, and on every repeat",
            [](localstore::Faults &faults) {
                // An empty delay used once lets the page 1 request through, so the 500 only starts
                // with page 2.
                faults.add("GET", categoriesPath, Fault::delayBy({}), 1);
                // The first try plus every repeat gets the 500, so retrying cannot recover the
                // page.
                faults.add("GET", categoriesPath,
                    Fault::respond(500,
                        R"({"code":"internal_server_error","message":"Erro crítico.","data":{"status":500}})"),
                    1 + Retries::failureRepeats);
            },
            QStringLiteral(
                "A loja recusou a página 2 da lista de categorias (código 500: Erro crítico.).")
                + stopped },
        { "401 on the product index",
            [](localstore::Faults &faults) {
                faults.add("GET", productsPath,
                    Fault::respond(401,
                        R"({"code":"woocommerce_rest_authentication_error","message":"Consumer key is invalid.","data":{"status":401}})"));
            },
            QStringLiteral("A loja recusou a página 1 da lista de produtos (código 401: Consumer "
                           "key is invalid.).")
                + stopped },
        { "a store that ignores page",
            [](localstore::Faults &faults) {
                faults.add("GET", productsPath, Fault::respond(200, samePage()));
            },
            QStringLiteral("A loja respondeu à página 2 da lista de produtos com a mesma página de "
                           "antes: ela parece ignorar o parâmetro \"page\" (um cache na frente da "
                           "loja?).")
                + stopped },
        { "an object for a list",
            [](localstore::Faults &faults) {
                faults.add("GET", categoriesPath, Fault::respond(200, R"({"id":1,"slug":"3"})"));
            },
            QStringLiteral("A loja não respondeu com uma lista à página 1 da lista de categorias.")
                + stopped },
    };
    for (const auto &c : cases) {
        // Faults and recorded calls are reset for each case, so a case sees only its own fault and
        // sent() sees only its own calls.
        store.faults().clear();
        c.faults(store.faults());
        clearCalls();

        EXPECT_EQ(failure(), c.message) << c.name;

        // Nothing may be written once any list read fails, whichever list failed.
        EXPECT_EQ(sent(), std::vector<std::string>()) << c.name;
    }
    // Across all four cases, no product reached the store.
    EXPECT_EQ(store.productCount(), 0u);
}

// The store's page count ends the walk without asking for an empty page.
TEST_F(StoreWalksTest, WalkStopsAtThePageCountTheStoreSends)
{
    // 200 store products fill exactly two pages. Expecting two product-page GETs shows that no
    // third, empty page was requested.
    for (int i = 1; i <= 200; ++i)
        store.addProduct(
            { { "name", "Produto " + std::to_string(i) }, { "sku", std::to_string(i) } });
    addProduct(7, QStringLiteral("Guaraná"));

    integrate();

    std::size_t productPages = 0;
    // Counts only product list reads, by their path-and-query prefix.
    for (const std::string &call : calls())
        productPages += call.rfind("GET wc/v3/products?", 0) == 0;
    EXPECT_EQ(productPages, 2u);
    ASSERT_EQ(batches().size(), 1u);
    // A single update in one batch shows the local product was found in the listing, which it
    // could only be if page 2 was read.
    EXPECT_EQ(batches()[0]["update"].size(), 1u) << "product 7 was on the second page";
}

} // namespace
