/*
 * Checks that every REST request held by StoreObjects is wired to the right resource, response and
 * table, using a local StubServer. Each Wiring row reaches its request, response and table through
 * pointers to members, so one loop covers them all. For each row the loop sets the suffix and
 * body, queues a 400 reply with a fresh id, and executes the request. It then checks the call the
 * stub saw, which response object the request answers into, the id that landed in the table, and
 * whether the error handler was called.
 */
#include "StubServer.h"
#include "exchange/store/StoreObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One row per request; the member pointers are applied with store.*ptr, so adding a request only
// takes a new row.
struct Wiring {
    RestRequest StoreObjects::*request;
    const char *suffix;
    const char *body; // nullptr: keep the request's own
    const char *method;
    const char *target;
    // The exact body the stub must receive; the order-update row passes no body, so its sentBody
    // is the one the request already carries.
    const char *sentBody;
    RestResponse StoreObjects::*response;
    MemTable StoreObjects::*table;
    // Whether the 400 answer must reach the handler given to StoreObjects; only the last row
    // expects no report.
    bool reportsErrors;
};

// Query strings are compared byte for byte, in order, with "," sent as %2C; the products row
// expects page=3 only because of the setParam call before the loop.
const Wiring wirings[] = {
    { &StoreObjects::rqsCategories, "", nullptr, "GET",
        "/wp-json/wc/v3/products/categories?per_page=100&page=1&_fields=id%2Cslug", "",
        &StoreObjects::rspCategories, &StoreObjects::cdsCategories, true },
    { &StoreObjects::rqsCategoriesCreate, "", R"({"name":"Pães"})", "POST",
        "/wp-json/wc/v3/products/categories", R"({"name":"Pães"})", &StoreObjects::rspProductImage,
        &StoreObjects::cdsProductImage, true },
    { &StoreObjects::rqsCategoriesUpdate, "15", R"({"name":"Pães"})", "PUT",
        "/wp-json/wc/v3/products/categories/15", R"({"name":"Pães"})",
        &StoreObjects::rspProductImage, &StoreObjects::cdsProductImage, true },
    { &StoreObjects::rqsProducts, "", nullptr, "GET",
        "/wp-json/wc/v3/products?per_page=100&page=3&_fields=id%2Csku", "",
        &StoreObjects::rspProducts, &StoreObjects::cdsProductsAux, true },
    { &StoreObjects::rqsProductImage, "", R"({"slug":"p1"})", "POST", "/wp-json/wc/v2/media",
        R"({"slug":"p1"})", &StoreObjects::rspProductImage, &StoreObjects::cdsProductImage, true },
    { &StoreObjects::rqsProductsBatch, "", R"({"create":[],"update":[]})", "PUT",
        "/wp-json/wc/v3/products/batch", R"({"create":[],"update":[]})",
        &StoreObjects::rspProductImage, &StoreObjects::cdsProductImage, true },
    { &StoreObjects::rqsOrder, "", nullptr, "GET",
        "/wp-json/wc/v3/orders?status=pending%2Cprocessing&per_page=100", "",
        &StoreObjects::rpsOrder, &StoreObjects::cdsOrder, true },
    { &StoreObjects::rqsOrderUpdate, "13", nullptr, "POST", "/wp-json/wc/v3/orders/13",
        R"({"status": "on-hold"})", &StoreObjects::rspProductImage, &StoreObjects::cdsProductImage,
        true },
    { &StoreObjects::rqsProductsCreate, "", R"({"name":"P"})", "POST", "/wp-json/wc/v3/products",
        R"({"name":"P"})", &StoreObjects::rspProductImage, &StoreObjects::cdsProductImage, true },
    { &StoreObjects::rqsProductsUpdate, "", R"({"name":"P"})", "PUT", "/wp-json/wc/v3/products",
        R"({"name":"P"})", &StoreObjects::rspProductImage, &StoreObjects::cdsProductImage, false },
};
} // namespace

// Each request goes out as the callers expect it, its answer lands in its own
// response and table, and an error answer reaches the handler where wired.
TEST(StoreObjects, EveryRequestIsWiredToItsResourceResponseAndTable)
{
    StubServer stub;
    stub.start();
    // std::vector: QList compares empty lists through memcmp on null.
    std::vector<const RestRequest *> reported;
    // The handler records the sender's address, so the check below compares request identity, not
    // content.
    StoreObjects store([&reported](const RestRequest &sender) { reported.push_back(&sender); });
    store.restClient.setBaseUrl(stub.baseUrl());
    store.Oauth1.setConsumerKey(QStringLiteral("ck_test"));
    store.Oauth1.setConsumerSecret(QStringLiteral("cs_test"));
    store.rqsProducts.setParam(QStringLiteral("page"), QStringLiteral("3"));

    // Pre-incremented per row: row one gets {"id":1}, row two {"id":2}, and so on.
    int id = 0;
    for (const Wiring &w : wirings) {
        RestRequest &request = store.*w.request;
        // Tags every failure in this iteration with the expected target.
        SCOPED_TRACE(w.target);
        request.setResourceSuffix(QString::fromUtf8(w.suffix));
        if (w.body)
            request.setParam(QStringLiteral("body"), QString::fromUtf8(w.body));
        // Cleared per row so only this request's error report is counted.
        reported.clear();
        // A distinct id per row shows that the table holds this answer, which matters because
        // several rows share cdsProductImage.
        stub.reply(400, "{\"id\":" + std::to_string(++id) + "}");

        request.execute();

        // seen() returns a copy taken under the stub's lock; back() is the call just made.
        const SeenRequest seen = stub.seen().back();
        EXPECT_EQ(seen.method, w.method);
        EXPECT_EQ(seen.target, w.target);
        EXPECT_EQ(seen.body, w.sentBody);
        // Compares addresses: the request must answer into the store's own response member.
        EXPECT_EQ(&request.response(), &(store.*w.response));
        EXPECT_EQ((store.*w.table).text(QStringLiteral("id")), QString::number(id));
        EXPECT_EQ(reported,
            w.reportsErrors ? std::vector<const RestRequest *> { &request }
                            : std::vector<const RestRequest *> {});
    }
}
