/*
 * Checks the product batches a catalog run sends: how products are split into PUT calls to the
 * batch endpoint, the exact body text, how stock, prices and weights are written, and how refusals
 * and failed calls are logged. ProductsTest reads the reporter's log for the "Enviado" progress
 * lines and the per-product refusal lines, and writes ERP rows through erp(). Each test then calls
 * integrate() once or more and compares the recorded requests with the store's products. Faults
 * queued on the store, each limited to a count of calls, fail single calls so a test can see the
 * next batch or run go on.
 */
#include "CatalogRun.h"
#include "catalog/Integrate.h"
#include "exchange/Error.h"

namespace {

using localstore::Fault;
using nlohmann::ordered_json;

const std::string batchPath = "/wp-json/wc/v3/products/batch";

class ProductsTest : public CatalogRun {
protected:
    // One line per batch call that went out, in log order.
    QStringList sentLines() const
    {
        QStringList lines;
        for (const QString &line : reporter.logLines()) {
            if (line.startsWith(QStringLiteral("Enviado ")))
                lines << line;
        }
        return lines;
    }

    // A line starting with "Produto " and holding a colon is a per-product refusal; progress and
    // summary lines start otherwise and are skipped.
    QStringList refusals() const
    {
        QStringList lines;
        for (const QString &line : reporter.logLines()) {
            if (line.startsWith(QStringLiteral("Produto ")) && line.contains(u':'))
                lines << line;
        }
        return lines;
    }

    // The two stock values are pasted into the SQL text unbound, so callers pass them as literal
    // number strings; product, company and location are bound as :p0 to :p2.
    void addStock(int produto, int empresa, int local, const char *estoque, const char *nf)
    {
        erp(QStringLiteral(
                "insert into tb_produto_estoque (prde_produto, prde_empresa, prde_local, "
                "prde_estoque, prde_estoque_nf) values (:p0, :p1, :p2, %1, %2)")
                .arg(QLatin1String(estoque), QLatin1String(nf)),
            { produto, empresa, local });
    }
};

// Expected outcome of one BatchSequence case: products in the ERP, the create-list size of each
// batch call in order, and the progress lines logged.
struct Sequence {
    int products;
    std::vector<std::size_t> createSizes; // of the batch calls, in order
    std::vector<const char *> lines;
};

class BatchSequence : public ProductsTest, public ::testing::WithParamInterface<Sequence> { };

TEST_P(BatchSequence, NinetyNineProductsToACallAndNoCallWithoutAny)
{
    const Sequence &expected = GetParam();
    for (int id = 1; id <= expected.products; ++id)
        addProduct(id, QStringLiteral("Produto %1").arg(id));
    // Flagged prd_wordpress = 'N', product 1000 must never be sent, so the store ends with exactly
    // expected.products.
    addProduct(1000, QStringLiteral("Fora da loja"));
    erp(QStringLiteral("update tb_produto set prd_wordpress = 'N' where prd_id = 1000"));

    integrate();

    std::vector<std::size_t> sizes;
    for (const ordered_json &body : batches()) {
        sizes.push_back(body["create"].size());
        // The store starts empty, so every product is a create and no update list has entries.
        EXPECT_TRUE(body["update"].empty());
    }
    EXPECT_EQ(sizes, expected.createSizes);
    QStringList lines;
    for (const char *line : expected.lines)
        lines << QString::fromLatin1(line);
    EXPECT_EQ(sentLines(), lines);
    EXPECT_EQ(store.productCount(), std::size_t(expected.products));
    // With nothing to send, only the two index reads go out and no batch call is made.
    if (expected.products == 0) {
        EXPECT_EQ(calls(),
            (std::vector<std::string> { "GET wc/v3/products?per_page=100&page=1&_fields=id%2Csku",
                "GET wc/v3/products/categories?per_page=100&page=1&_fields=id%2Cslug" }));
    }
}

// Batches hold 99 products: 99 fill one call, and 100 split into 99 then 1.
INSTANTIATE_TEST_SUITE_P(Products, BatchSequence,
    ::testing::Values(Sequence { 0, {}, {} }, Sequence { 99, { 99 }, { "Enviado 99 produtos..." } },
        Sequence { 100, { 99, 1 }, { "Enviado 99 produtos...", "Enviado 1 produtos..." } }));

// The body byte for byte: compact from the row, with the category list and
// the store id put in as the store has always received them.
TEST_F(ProductsTest, KnownSkuIsUpdatedByStoreIdAndCategoriesListWhatTheStoreHas)
{
    // Store category slugs follow the group and group-subgroup codes, here 3 and 3-7; 9-1 exists
    // in the store though the ERP has no group 9.
    const int group = store.addCategory({ { "name", "Bebidas" }, { "slug", "3" } });
    const int sub = store.addCategory({ { "name", "Refrigerantes" }, { "slug", "3-7" } });
    const int orphan = store.addCategory({ { "name", "Sem grupo" }, { "slug", "9-1" } });
    // SKU 42 is already in the store, so product 42 goes in update under its store id while 43 and
    // 44 go in create with an empty id.
    const int stored = store.addProduct({ { "name", "Antigo" }, { "sku", "42" } });
    addGroup(3, QStringLiteral("Bebidas"));
    addSubgroup(3, 7, QStringLiteral("Refrigerantes"));
    addProduct(42, QStringLiteral("Guaraná \"2L\""), 3, 7);
    addProduct(43, QStringLiteral("Sem categoria"));
    addProduct(44, QStringLiteral("Só subgrupo"), 9, 1);
    addStock(42, 1, 1, "5", "0");

    integrate();

    const auto sent = requests("PUT", batchPath);
    ASSERT_EQ(sent.size(), 1u);
    const std::string rest = R"(,"type":"simple","regular_price":"10.5","description":"desc",)"
                             R"("short_description":"","weight":"2.1","status":"publish",)"
                             R"("manage_stock":true,)";
    // A category the store lacks is written as null, and a store slug matching the product's code
    // adds its id: product 43 has none and gets [null]; product 44's group 9 gives null and its
    // 9-1 finds the orphan's id.
    const std::string expected = R"({ "create": [{"id":"","name":"Sem categoria")" + rest
        + R"("stock_quantity":"0","sku":"43","categories":[null]}, {"id":"","name":"Só subgrupo")"
        + rest + R"("stock_quantity":"0","sku":"44","categories":[null, {"id" : )"
        + std::to_string(orphan) + R"(}]}], "update": [{"id":)" + std::to_string(stored)
        + R"(,"name":"Guaraná \"2L\"")" + rest
        + R"("stock_quantity":"5","sku":"42","categories":[{"id" : )" + std::to_string(group)
        + R"(}, {"id" : )" + std::to_string(sub) + "}]}]}";
    EXPECT_EQ(sent[0].body, expected);
    // The quotes in the name travel escaped and land intact.
    EXPECT_EQ(store.product(stored)["name"], "Guaraná \"2L\"");
    EXPECT_EQ(store.productCount(), 3u);
}

// The store applies a stock only where the product manages it. The modes that
// give none come first: a product once managed stays so in the store.
TEST_F(ProductsTest, StockFollowsTheStockModeAndIsManagedWhereAModeGivesOne)
{
    addProduct(42, QStringLiteral("Guaraná"));
    addStock(42, 1, 1, "5", "3");
    addStock(42, 1, 2, "7", "2");
    addStock(42, 2, 1, "100", "100"); // another company's
    // Cases run in order on one product. Company 1 holds stock 5 and 7 and fiscal stock 3 and 2 in
    // locations 1 and 2: invetariado sums 5+7=12, contabil 3+2=5, invetariado_local takes location
    // 1's 5, contabil_local takes location 2's 2, and location 3 has no row, giving 0. Company 2's
    // 100 is never counted.
    const struct {
        const char *mode;
        int local;
        const char *stock;
        bool managed;
    } cases[] = {
        { "outro", 1, "0", false },
        { "invetariado_local_longo", 1, "0", false },
        { "invetariado", 1, "12", true },
        { "contabil", 1, "5", true },
        { "invetariado_local", 1, "5", true },
        { "contabil_local", 2, "2", true },
        { "contabil_local", 3, "0", true },
    };
    for (const auto &c : cases) {
        setting(QStringLiteral("type_stock"), QString::fromLatin1(c.mode));
        setting(QStringLiteral("local_estoque_id"), c.local);
        clearCalls();
        // Without it, a body matching the previous run's would not be sent and batches().at(0)
        // would throw.
        requestFullPush(); // two modes give the same body
        integrate();
        const ordered_json body = batches().at(0);
        // After the first case the product is in the store, so it comes in update.
        const ordered_json &item = body["create"].empty() ? body["update"][0] : body["create"][0];
        EXPECT_EQ(item["stock_quantity"], c.stock) << c.mode << " local " << c.local;
        EXPECT_EQ(item.contains("manage_stock"), c.managed) << c.mode;
        const localstore::Json stored = store.productBySku("42");
        EXPECT_EQ(stored["manage_stock"], c.managed) << c.mode;
        // A managed product stores the number; an unmanaged one stores null stock.
        EXPECT_EQ(stored["stock_quantity"],
            c.managed ? localstore::Json(std::stoi(c.stock)) : localstore::Json())
            << c.mode << " local " << c.local;
    }
}

// Decimals go out with a point and every digit, which a store reads right
// whatever its own decimal separator.
TEST_F(ProductsTest, PricesAndWeightsAreStoredAlikeWhateverTheStoresSeparator)
{
    // 0.050 is stored as 0.05: trailing zeros are dropped.
    const struct {
        int id;
        const char *value;
        const char *stored;
    } cases[] = {
        { 1, "0.99", "0.99" },
        { 2, "10.5", "10.5" },
        { 3, "12345.67", "12345.67" },
        { 4, "0.050", "0.05" },
    };
    for (const auto &c : cases) {
        addProduct(c.id, QStringLiteral("Produto %1").arg(c.id));
        erp(QStringLiteral("update tb_produto set prd_preco_venda = %1, prd_peso_bruto = %1 "
                           "where prd_id = :p0")
                .arg(QLatin1String(c.value)),
            { c.id });
    }
    // Each separator gets a fresh store, so every product is created anew and read back there.
    for (const char separator : { '.', ',' }) {
        localstore::StoreConfig config;
        config.decimalSeparator = separator;
        localstore::LocalStore shop(config);
        shop.start();
        setting(QStringLiteral("woo_api_base"), QString::fromStdString(shop.baseUrl()));

        integrate();

        for (const auto &c : cases) {
            const localstore::Json product = shop.productBySku(std::to_string(c.id));
            EXPECT_EQ(product["regular_price"], c.stored) << c.value << " on " << separator;
            EXPECT_EQ(product["weight"], c.stored) << c.value << " on " << separator;
        }
    }
}

// Each picture uploads separately; the one meeting the 502 page fails, and its product is left out
// of the batch.
TEST_F(ProductsTest, ProductThatFailsIsLoggedAndCountedAndTheNextGoesOn)
{
    addProduct(42, QStringLiteral("Com foto"));
    addProduct(43, QStringLiteral("Também com foto"));
    setPicture(42, jpeg('a'));
    setPicture(43, jpeg('b'));
    store.faults().add(
        "POST", "/wp-json/wc/v2/media", Fault::htmlPage(502, "<html>Bad gateway</html>"), 1);

    integrate();

    // The HTML body fails JSON parsing, and that parser message is what the log carries.
    EXPECT_TRUE(reporter.logLines().contains(
        QStringLiteral("Produto não integrado: Response content is not valid JSON")));
    const auto sent = batches();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]["create"].size(), 1u);
    // The upload that meets the fault is the one that reaches the store first,
    // whichever lane carried it; the other product goes on.
    const std::string created = sent[0]["create"][0]["sku"];
    EXPECT_TRUE(created == "42" || created == "43") << created;
    // The progress line counts both products, though only one was created.
    EXPECT_EQ(sentLines(), QStringList { QStringLiteral("Enviado 2 produtos...") });
}

TEST_F(ProductsTest, ProductsTheStoreTurnsDownAreLoggedWithTheirSku)
{
    // SKU 44 in the store makes its row an update; 42 and 43 are creates.
    store.addProduct({ { "name", "Na loja" }, { "sku", "44" } });
    for (int id : { 42, 43, 44 })
        addProduct(id, QStringLiteral("Produto %1").arg(id));
    const std::string refused
        = R"({"id":0,"error":{"code":"product_invalid_sku","message":"Invalid or duplicated SKU.","data":{"status":400}}})";
    // First run: the call succeeds with 200, but item by item 42 is accepted as id 60 while 43's
    // create and 44's update are refused.
    store.faults().add("PUT", batchPath,
        Fault::respond(200,
            R"({"create":[{"id":60,"sku":"42"},)" + refused + R"(],"update":[)" + refused + "]}"),
        1);
    // Second run: the whole call is refused with 413, so each of its products is logged with the
    // message under its own SKU.
    store.faults().add("PUT", batchPath,
        Fault::respond(413,
            R"({"code":"woocommerce_rest_request_entity_too_large","message":"Unable to accept more than 100 items for this request.","data":{"status":413}})"),
        1);

    integrate();
    EXPECT_EQ(refusals(),
        (QStringList { QStringLiteral("Produto 43 não integrado: Invalid or duplicated SKU."),
            QStringLiteral("Produto 44 não integrado: Invalid or duplicated SKU.") }));

    // Only lines logged by the second run are compared.
    const qsizetype before = refusals().size();
    integrate();
    const QString tooMany
        = QStringLiteral(" não integrado: Unable to accept more than 100 items for this request.");
    EXPECT_EQ(refusals().mid(before),
        (QStringList { QStringLiteral("Produto 42") + tooMany,
            QStringLiteral("Produto 43") + tooMany, QStringLiteral("Produto 44") + tooMany }));
}

// A failed call must not leave its products to go out again with every later one.
TEST_F(ProductsTest, FailedBatchLogsItsProductsAndTheNextBatchStartsEmpty)
{
    for (int id = 1; id <= 100; ++id)
        addProduct(id, QStringLiteral("Produto %1").arg(id));
    // The first PUT loses its connection.
    store.faults().add("PUT", batchPath, Fault::dropConnection(), 1);

    integrate();

    const QStringList lines = refusals();
    // All 99 products of the failed call are logged; product 100 goes alone in the second call,
    // showing none of the 99 were carried into it.
    ASSERT_EQ(lines.size(), 99);
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("Produto 1 não integrado: REST request failed: ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[98].startsWith(QStringLiteral("Produto 99 não integrado: ")));
    const auto sent = batches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["create"].size(), 1u);
    EXPECT_EQ(sent[1]["create"][0]["sku"], "100");
    EXPECT_EQ(store.productCount(), 1u);
}

// A vertical tab pasted from a word processor made the store refuse the batch.
TEST_F(ProductsTest, ControlCharactersInADescriptionAreEscapedAndTheBatchAccepted)
{
    addProduct(42, QStringLiteral("Guaraná"));
    erp(QStringLiteral("update tb_produto set prd_observacao = 'Gelado' || ascii_char(11) || "
                       "'e doce' || ascii_char(1) where prd_id = 42"));

    integrate();

    EXPECT_NE(requests("PUT", batchPath).at(0).body.find(R"("Gelado\u000be doce\u0001")"),
        std::string::npos);
    // The store decodes the escapes back to the raw characters.
    EXPECT_EQ(store.productBySku("42")["description"], "Gelado\ve doce\x01");
    EXPECT_TRUE(refusals().isEmpty()) << refusals().join(u'\n').toStdString();
}

} // namespace
