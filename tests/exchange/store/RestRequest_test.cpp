/*
 * Tests RestRequest: how it builds its URL, how setParam edits parameters, and what one categories
 * GET does against a StubServer. The CategoriesCall fixture wires an OAuth1 signer into a
 * RestClient, and a ResponseAdapter that rebuilds a categories MemTable from the shared
 * RestResponse. A handler records every status the request reports as a protocol error. The tests
 * cover answers of every kind, empty content, content that is not JSON, a refused connection,
 * charset decoding, and the headers the stub sees. They show that execute() throws only for
 * transport failures and unparsable content, never for an HTTP error status.
 */
#include "StubServer.h"
#include "exchange/Error.h"
#include "exchange/convert/MemTable.h"
#include "exchange/store/OAuth1.h"
#include "exchange/store/ResponseAdapter.h"
#include "exchange/store/RestClient.h"
#include "exchange/store/RestRequest.h"
#include "exchange/store/RestResponse.h"
#include "exchange/store/StoreTables.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {
const QString categories = QStringLiteral("wp-json/wc/v3/products/categories");

// One GET of the categories, as the catalog run sends it, against a stub.
class CategoriesCall : public ::testing::Test {
protected:
    // Members are built in declaration order, so oauth, client, response and table exist before
    // the objects that refer to them. The constructor body then only starts the stub and sets
    // values.
    CategoriesCall()
    {
        stub.start();
        oauth.setConsumerKey(QStringLiteral("ck_test"));
        oauth.setConsumerSecret(QStringLiteral("cs_test"));
        client.setBaseUrl(stub.baseUrl());
        client.retries().setWait([](std::chrono::seconds) {}); // repeats go at once
        request.addParam(QStringLiteral("per_page"), QStringLiteral("100"), ParamKind::Query);
        request.setProtocolErrorHandler([this](const RestRequest &sender) {
            handlerSaw.push_back(sender.response().statusCode());
        });
    }

    StubServer stub;
    OAuth1Authenticator oauth;
    RestClient client { &oauth };
    RestResponse response;
    // The adapter ties the table to the response: after each execute() the rows are read from the
    // table, not from the response.
    MemTable table = cdsCategoriesTable();
    ResponseAdapter adapter { response, table };
    RestRequest request { client, RestMethod::Get, categories, response };
    std::vector<int> handlerSaw; // QList compares empty lists through memcmp on null
};
} // namespace

TEST(RestRequestUrl, JoinsBaseResourceSuffixAndQuery)
{
    struct Case {
        const char *base;
        const char *suffix;
        QList<RestParam> params;
        const char *expected;
    };
    const QString orders = QStringLiteral("wp-json/wc/v3/orders");
    const RestParam status { QStringLiteral("status"), QStringLiteral("pending,processing"),
        ParamKind::Query };
    const RestParam perPage { QStringLiteral("per_page"), QStringLiteral("100"), ParamKind::Query };
    const RestParam body { QStringLiteral("body"), QStringLiteral("{\"a\":1}"), ParamKind::Body };
    // Query parameters join the URL in the order they were added, and body parameters never appear
    // in it. A slash at the end of the base or at the start of the suffix still gives a single
    // slash. A path in the base is kept. Values are percent-encoded as UTF-8, with ',', '&', '='
    // and spaces escaped.
    const Case cases[] = {
        { "https://loja.example", "", { status, perPage },
            "https://loja.example/wp-json/wc/v3/orders?status=pending%2Cprocessing&per_page=100" },
        { "https://loja.example", "", { perPage, status },
            "https://loja.example/wp-json/wc/v3/orders?per_page=100&status=pending%2Cprocessing" },
        { "https://loja.example/", "13", { body }, "https://loja.example/wp-json/wc/v3/orders/13" },
        { "https://loja.example", "/13", { body }, "https://loja.example/wp-json/wc/v3/orders/13" },
        { "https://loja.example/loja", "",
            { { QStringLiteral("search"), QStringLiteral("pão & café=1"), ParamKind::Query } },
            "https://loja.example/loja/wp-json/wc/v3/"
            "orders?search=p%C3%A3o%20%26%20caf%C3%A9%3D1" },
    };
    for (const Case &c : cases) {
        RestClient client;
        client.setBaseUrl(QString::fromUtf8(c.base));
        RestResponse response;
        RestRequest request(client, RestMethod::Get, orders, response);
        request.setResourceSuffix(QString::fromUtf8(c.suffix));
        for (const RestParam &p : c.params)
            request.addParam(p.name, p.value, p.kind);
        EXPECT_EQ(request.url(), QString::fromUtf8(c.expected));
    }
}

TEST(RestRequestParams, SetParamChangesOnlyAnExistingParameter)
{
    RestClient client;
    RestResponse response;
    RestRequest request(client, RestMethod::Get, categories, response);
    request.addParam(QStringLiteral("per_page"), QStringLiteral("100"), ParamKind::Query);
    request.addParam(QStringLiteral("page"), QStringLiteral("1"), ParamKind::Query);
    // setParam replaces the value in place, so page keeps index 1, while a name that was never
    // added throws Error instead of being appended.
    request.setParam(QStringLiteral("page"), QStringLiteral("2"));
    EXPECT_EQ(request.params().at(1).value, QStringLiteral("2"));
    EXPECT_EQ(request.params().at(0).value, QStringLiteral("100"));
    EXPECT_THROW(request.setParam(QStringLiteral("pagina"), QStringLiteral("2")), Error);
}

// Answers that come back normally, error statuses included: stored, reported
// to the handler when 300 or above, and always turned into rows.
TEST_F(CategoriesCall, StoresEveryAnswerAndRebuildsTheTable)
{
    struct Case {
        int status;
        const char *body;
        int rows;
        const char *firstName;
    };
    // An array gives one row per element and an object gives one row, with keys outside the
    // table's ten fields ignored. An error body also gives one row, but every field is empty
    // because none of its keys are fields.
    const Case cases[] = {
        { 200, R"([{"id":15,"name":"Bebidas"},{"id":16,"name":"Doces"}])", 2, "Bebidas" },
        { 201, R"({"id":17,"name":"Frios","unknown":1})", 1, "Frios" },
        { 200, "[]", 0, "" },
        { 401,
            R"({"code":"woocommerce_rest_authentication_error","message":"Invalid signature - provided signature does not match.","data":{"status":401}})",
            1, "" },
        { 400, R"({"code":"term_exists","data":{"status":400,"resource_id":20}})", 1, "" },
        { 500, R"({"code":"internal_server_error"})", 1, "" },
    };
    for (const Case &c : cases) {
        // The handler list is cleared per case so that each check sees only this call's report.
        handlerSaw.clear();
        stub.reply(c.status, c.body);
        EXPECT_NO_THROW(request.execute()) << c.status;

        EXPECT_EQ(response.statusCode(), c.status);
        EXPECT_EQ(response.content(), QString::fromUtf8(c.body));
        // Only statuses of 300 and above reach the handler, once per call.
        EXPECT_EQ(
            handlerSaw, c.status >= 300 ? std::vector<int> { c.status } : std::vector<int> {});
        ASSERT_TRUE(table.isOpen());
        EXPECT_EQ(table.fields().size(), 10);
        EXPECT_EQ(table.recordCount(), c.rows) << c.body;
        EXPECT_EQ(table.text(QStringLiteral("name")), QString::fromUtf8(c.firstName)) << c.body;
        if (c.rows == 1 && c.status >= 300) {
            for (const MemField &field : table.fields())
                EXPECT_EQ(table.text(field.name), QString()) << field.name.toStdString();
        }
    }
}

TEST_F(CategoriesCall, EmptyContentClosesTheTable)
{
    stub.reply(200, R"([{"id":15}])");
    request.execute();
    // A 204 with no content closes the table and drops its fields, even though the call before
    // opened it with a row.
    stub.reply(204, "", "");
    request.execute();

    EXPECT_EQ(response.statusCode(), 204);
    EXPECT_FALSE(table.isOpen());
    EXPECT_TRUE(table.fields().isEmpty());
}

TEST_F(CategoriesCall, ContentThatIsNotJsonRaisesAndKeepsTheRows)
{
    stub.reply(200, R"([{"id":15,"name":"Bebidas"}])");
    request.execute();
    // Both a success and an error status carrying HTML throw. For 502 the handler still sees the
    // status first. The table keeps the row from the earlier successful call because it is not
    // rebuilt.
    for (const int status : { 200, 502 }) {
        handlerSaw.clear();
        stub.reply(status, "<html><body>Bad Gateway</body></html>", "text/html; charset=UTF-8");
        try {
            request.execute();
            ADD_FAILURE() << "no error for an HTML page";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Response content is not valid JSON"));
        }
        EXPECT_EQ(response.statusCode(), status);
        EXPECT_EQ(handlerSaw, status >= 300 ? std::vector<int> { status } : std::vector<int> {});
        ASSERT_EQ(table.recordCount(), 1);
        EXPECT_EQ(table.text(QStringLiteral("name")), QStringLiteral("Bebidas"));
    }
}

TEST_F(CategoriesCall, TransportFailureRaisesAndLeavesResponseAndTable)
{
    stub.reply(200, R"([{"id":15,"name":"Bebidas"}])");
    request.execute();
    // The refused address makes the transport fail before any answer exists, so the earlier
    // status, content and row are left as they were, and the handler is not called.
    client.setBaseUrl(refusedBaseUrl());
    try {
        request.execute();
        ADD_FAILURE() << "no error for a refused connection";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("REST request failed: "))) << e.what();
    }
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(response.content(), QStringLiteral(R"([{"id":15,"name":"Bebidas"}])"));
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_TRUE(handlerSaw.empty());
}

TEST_F(CategoriesCall, ContentIsDecodedByTheCharsetTheAnswerNames)
{
    struct Case {
        std::string body;
        const char *contentType;
    };
    // Each body spells the same name in a different encoding. An ISO-8859-1 charset is decoded as
    // such. With no charset the bytes are read as UTF-8, and an unknown charset falls back to
    // UTF-8 as well.
    const Case cases[] = {
        { "[{\"name\":\"A\xe7\xe3o\"}]", "application/json; charset=ISO-8859-1" },
        { "[{\"name\":\"A\xc3\xa7\xc3\xa3o\"}]", "application/json" },
        { "[{\"name\":\"A\xc3\xa7\xc3\xa3o\"}]", "application/json; charset=no-such-charset" },
    };
    for (const Case &c : cases) {
        stub.reply(200, c.body, c.contentType);
        request.execute();
        EXPECT_EQ(table.text(QStringLiteral("name")), QStringLiteral("Ação")) << c.contentType;
    }
}

TEST_F(CategoriesCall, SendsTheClientHeadersAndASignedCall)
{
    // The stub's default answer is used, and two calls are needed to compare the signatures of
    // separate requests.
    request.execute();
    request.execute();
    const std::vector<SeenRequest> seen = stub.seen();
    ASSERT_EQ(seen.size(), 2u);

    const SeenRequest &first = seen.front();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.target, "/wp-json/wc/v3/products/categories?per_page=100");
    EXPECT_EQ(first.body, "");
    // A GET carries no body, so no Content-Type header is sent.
    EXPECT_FALSE(first.headers.count("Content-Type"));
    EXPECT_EQ(first.header("Accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    EXPECT_EQ(first.header("Accept-Charset"), "utf-8, *;q=0.8");
    const QRegularExpression format(QStringLiteral(
        R"(^OAuth oauth_consumer_key="ck_test", oauth_nonce="[^"]+", oauth_signature="[^"]+", )"
        R"(oauth_signature_method="HMAC-SHA1", oauth_timestamp="\d+", oauth_version="1.0"$)"));
    const QString authorization = QString::fromStdString(first.header("Authorization"));
    EXPECT_TRUE(format.match(authorization).hasMatch()) << first.header("Authorization");
    // Each call signs anew with a fresh nonce and timestamp, so no two Authorization headers
    // repeat.
    EXPECT_NE(seen.back().header("Authorization"), first.header("Authorization"));
}
