/*
 * Runs the requests of a store exchange, as held by StoreObjects, against a LocalStore seeded from
 * JSON, and checks both the answers and the store's own state afterwards. The fixture seeds and
 * starts the store, then points the REST client and the OAuth1 signer at its address and
 * credentials. The LogCapture member is built before the store objects, so every line that
 * requestHTTPProtocolError writes while a test runs lands in it. The first test walks through one
 * run's calls in order, reusing ids the store returns. The second shows that a rejected signature
 * is reported and logged, not thrown.
 */
#include "LogCapture.h"
#include "data/ProtocolErrorReport.h"
#include "exchange/store/StoreObjects.h"
#include "localstore/LocalStore.h"

#include <gtest/gtest.h>

namespace {
using localstore::Json;

// The seed holds one category, one product in it with a stock of 12, and two orders whose statuses
// differ.
const char *seed = R"({
  "categories": [{"id": 20, "name": "Bebidas", "slug": "1"}],
  "products": [{"id": 30, "name": "Guaraná 2L", "sku": "101", "regular_price": "9.90",
                "manage_stock": true, "stock_quantity": 12, "categories": [{"id": 20}]}],
  "orders": [
    {"id": 40, "status": "processing", "billing": {"first_name": "Maria", "email": "maria@example.test"},
     "line_items": [{"sku": "101", "quantity": 2}]},
    {"id": 41, "status": "completed", "billing": {"first_name": "João", "email": "joao@example.test"},
     "line_items": [{"sku": "101", "quantity": 1}]}]
})";

// A 1×1 PNG, as the picture step sends it.
const char *mediaBody
    = R"({"slug":"produto-101","media_attachment":"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==","media_path":"produtos","title":{"rendered":"Guaraná 2L"}})";

// Converts a std::string from the local store into a QString for the Qt-side objects.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// The store objects against the local WooCommerce, which checks every
// signature the way the real store does.
class LocalStoreRoundTrip : public ::testing::Test {
protected:
    // The store is seeded before start() so the first request already sees the data, and the
    // client's base URL and keys come from the running store's config.
    LocalStoreRoundTrip()
    {
        store.seed(Json::parse(seed));
        store.start();
        objects.restClient.setBaseUrl(q(store.baseUrl()));
        objects.Oauth1.setConsumerKey(q(store.config().consumerKey));
        objects.Oauth1.setConsumerSecret(q(store.config().consumerSecret));
    }

    // On a wrong status the failure message carries the answer's body, which usually names the
    // store's error code.
    void execute(RestRequest &request, int expectedStatus)
    {
        request.execute();
        EXPECT_EQ(request.response().statusCode(), expectedStatus)
            << request.response().content().toStdString();
    }

    LogCapture log;
    localstore::LocalStore store;
    // Error statuses reach requestHTTPProtocolError, which writes to the LogCapture above because
    // that capture is constructed first.
    StoreObjects objects { requestHTTPProtocolError };
};
} // namespace

TEST_F(LocalStoreRoundTrip, TheStoreAcceptsEveryRequestARunSends)
{
    execute(objects.rqsCategories, 200);
    EXPECT_TRUE(objects.cdsCategories.locate(QStringLiteral("slug"), QStringLiteral("1")));

    objects.rqsCategoriesCreate.setParam(
        QStringLiteral("body"), QStringLiteral(R"({"name":"Doces","slug":"2"})"));
    execute(objects.rqsCategoriesCreate, 201);
    const QString created = objects.cdsProductImage.text(QStringLiteral("id"));
    ASSERT_FALSE(created.isEmpty());

    // The suffix is appended to the resource path, so the update goes to the category just
    // created.
    objects.rqsCategoriesUpdate.setResourceSuffix(created);
    objects.rqsCategoriesUpdate.setParam(
        QStringLiteral("body"), QStringLiteral(R"({"name":"Doces Finos"})"));
    execute(objects.rqsCategoriesUpdate, 200);
    EXPECT_EQ(store.category(created.toInt())["name"], "Doces Finos");

    objects.rqsProducts.setParam(QStringLiteral("page"), QStringLiteral("1"));
    execute(objects.rqsProducts, 200);
    EXPECT_TRUE(objects.cdsProductsAux.locate(QStringLiteral("sku"), QStringLiteral("101")));

    objects.rqsProductImage.setParam(QStringLiteral("body"), QString::fromUtf8(mediaBody));
    execute(objects.rqsProductImage, 201);
    EXPECT_FALSE(objects.cdsProductImage.text(QStringLiteral("source_url")).isEmpty());

    // The update sends stock_quantity as the string "7", and the check below expects the store to
    // hold the number 7.
    objects.rqsProductsBatch.setParam(QStringLiteral("body"),
        QStringLiteral(R"({"create":[{"name":"Paçoca","sku":"103","regular_price":"1,50"}],)"
                       R"("update":[{"id":30,"stock_quantity":"7"}]})"));
    execute(objects.rqsProductsBatch, 200);
    EXPECT_EQ(store.productBySku("103")["name"], "Paçoca");
    EXPECT_EQ(store.product(30)["stock_quantity"], 7);

    // Of the two seeded orders, only the one with status processing is expected back.
    execute(objects.rqsOrder, 200);
    EXPECT_EQ(objects.cdsOrder.recordCount(), 1);
    EXPECT_EQ(objects.cdsOrder.text(QStringLiteral("id")), QStringLiteral("40"));

    objects.rqsOrderUpdate.setResourceSuffix(QStringLiteral("40"));
    // No body is set here, so the request's own body is what moves the order to on-hold.
    execute(objects.rqsOrderUpdate, 200);
    EXPECT_EQ(store.order(40)["status"], "on-hold");

    // An empty log shows that no call reached the protocol error handler.
    EXPECT_EQ(log.lines(), QStringList()) << "a store error was logged";
}

TEST_F(LocalStoreRoundTrip, AWrongSecretIsLoggedAndTheRunGoesOn)
{
    // A secret other than the store's makes every signature fail, so the store answers 401.
    objects.Oauth1.setConsumerSecret(QStringLiteral("cs_0000000000000000000000000000000000000000"));

    EXPECT_NO_THROW(execute(objects.rqsCategories, 401));

    const QStringList lines = log.lines();
    // The five lines are the handler's report: heading, resource, "Request:", the first parameter
    // and the answer.
    ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Recurso: wp-json/wc/v3/products/categories"));
    EXPECT_EQ(lines[3], QStringLiteral("   per_page: 100"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Response: {")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("woocommerce_rest_authentication_error")));
    // The error object still becomes one row, with its fields empty.
    ASSERT_EQ(objects.cdsCategories.recordCount(), 1);
    EXPECT_EQ(objects.cdsCategories.text(QStringLiteral("id")), QString());
}
