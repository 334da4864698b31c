/*
 * Checks HttpTransport, which sends one HttpCall and returns an HttpAnswer, or throws Error. The
 * tests run against stub and local store servers. They cover what reaches the server, redirects
 * that end the call, unreachable hosts and silent servers, TLS verification and connection reuse
 * under RestClient. They also cover per-kind call deadlines and the cap on answer size. call
 * builds a call that carries one test header. failureOf and expectRestFailure turn a thrown Error
 * into something the tests can check.
 */
#include "StubServer.h"
#include "TestCertificate.h"
#include "exchange/Error.h"
#include "exchange/store/HttpTransport.h"
#include "exchange/store/RestClient.h"
#include "localstore/LocalStore.h"
#include "support/SilentListener.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
HttpCall call(const QByteArray &method, const QString &url, const QByteArray &body = {})
{
    // The X-Test header lets the server side confirm that headers are sent.
    return { method, url.toUtf8(), { { "X-Test", "1" } }, body };
}

// The message of the Error that the call ends with; empty when it succeeds.
QString failureOf(HttpTransport &transport, const HttpCall &call)
{
    try {
        transport.send(call);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

void expectRestFailure(HttpTransport &transport, const HttpCall &call)
{
    try {
        transport.send(call);
        ADD_FAILURE() << "no error for " << call.url.constData();
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("REST request failed: "))) << e.what();
        // "REST request failed: " is 21 characters, so a longer message means a reason follows the
        // prefix.
        EXPECT_GT(e.message().size(), 21) << "the client's reason is missing";
    }
}
} // namespace

TEST(HttpTransport, SendsMethodHeadersAndBodyAndReturnsTheAnswer)
{
    StubServer stub;
    stub.reply(201, "{\"id\":7}", "application/json; charset=UTF-8");
    stub.start();
    const QByteArray body = "{\"name\":\"Café\"}";
    const HttpAnswer answer
        = HttpTransport().send(call("PUT", stub.baseUrl() + QStringLiteral("/a/b?x=1"), body));

    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.content, "{\"id\":7}");
    EXPECT_EQ(answer.contentType, "application/json; charset=UTF-8");
    ASSERT_EQ(stub.seen().size(), 1u);
    const SeenRequest seen = stub.seen().front();
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.target, "/a/b?x=1");
    EXPECT_EQ(seen.body, body.toStdString());
    EXPECT_EQ(seen.header("X-Test"), "1");
    // Without an Expect header the body is sent at once.
    EXPECT_FALSE(seen.headers.count("Expect")) << "uploads must not wait for 100 Continue";
}

// A signed call is never sent on, and https never becomes http: the message
// names the address so that the settings can be corrected.
TEST(HttpTransport, RedirectEndsTheCallNamingTheAddress)
{
    QTemporaryDir dir;
    const QString pem = dir.filePath(QStringLiteral("test-ca.pem"));
    const TestCertificate certificate(pem);
    StubServer elsewhere;
    elsewhere.start();
    const std::string other = elsewhere.baseUrl().toStdString();
    // The port is the part of the plain-http stub's address after its last colon.
    const std::string port = other.substr(other.rfind(':') + 1);
    const struct {
        int status;
        std::string target;
    } cases[] = {
        { 301, other + "/wp-json/wc/v3/products/batch" }, // https to http, another port
        { 307, "https://localhost:" + port + "/wp-json/wc/v3/products/batch" }, // another host
        { 308, "/wp-json/wc/v3/outro" },
    };
    for (const auto &c : cases) {
        StubServer store(
            std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key()));
        // The ".*" pattern makes every PUT path answer with the case's redirect.
        store.server().Put(".*", [&c](const httplib::Request &, httplib::Response &response) {
            response.set_redirect(c.target, c.status);
        });
        store.start();
        HttpTransport transport;
        transport.setCaFileForTests(pem);
        // A relative target is reported as a full address built from the store's base URL.
        const std::string absolute
            = c.target.front() == '/' ? store.baseUrl().toStdString() + c.target : c.target;
        try {
            transport.send(
                call("PUT", store.baseUrl() + QStringLiteral("/wp-json/wc/v3/products/batch"),
                    "{\"create\":[]}"));
            ADD_FAILURE() << "no error for " << c.status;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("A loja redirecionou a chamada para %1. Corrija o endereço da loja "
                               "nas configurações do WooCommerce.")
                    .arg(QString::fromStdString(absolute)));
        }
    }
    // The other stub never receives a request, so no redirect was followed.
    EXPECT_TRUE(elsewhere.seen().empty());
}

TEST(HttpTransport, UnreachableStoreRaisesRestRequestFailed)
{
    HttpTransport transport;
    expectRestFailure(transport, call("GET", refusedBaseUrl() + QStringLiteral("/x")));
    // Both a refused port and a name under the .invalid domain, which never resolves, must fail
    // with the REST prefix.
    expectRestFailure(transport, call("GET", QStringLiteral("http://nonexistent.invalid/x")));
}

TEST(HttpTransport, ServerThatNeverAnswersEndsWithTheTimeout)
{
    SilentListener silent;
    HttpTransport transport;
    EXPECT_EQ(transport.timeout(), 30s);
    // The 30 s default is shortened so the silent listener fails the call quickly.
    transport.setTimeout(1s);
    expectRestFailure(transport, call("GET", QString::fromLatin1(silent.url())));
}

TEST(HttpTransport, TlsCertificateIsAlwaysChecked)
{
    QTemporaryDir dir;
    const QString pem = dir.filePath(QStringLiteral("test-ca.pem"));
    const TestCertificate certificate(pem);
    StubServer stub(
        std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key()));
    stub.start();
    const HttpCall get = call("GET", stub.baseUrl() + QStringLiteral("/wp-json"));

    HttpTransport untrusting;
    // Without the test CA the handshake fails, and the stub records no request.
    expectRestFailure(untrusting, get);
    EXPECT_TRUE(stub.seen().empty());

    HttpTransport trusting;
    trusting.setCaFileForTests(pem);
    EXPECT_EQ(trusting.send(get).status, 200);
}

// Calls share the kept connection; releasing it, or a new store address, opens
// another.
TEST(HttpTransport, CallsGoOverOneConnectionUntilItIsReleased)
{
    localstore::LocalStore store;
    store.start();
    localstore::LocalStore other;
    other.start();
    const QString url = QString::fromStdString(store.baseUrl()) + QStringLiteral("/wp-json");
    RestClient client;
    HttpTransport &transport = client.transport();
    client.setBaseUrl(QString::fromStdString(store.baseUrl()));

    for (const char *method : { "GET", "PUT", "POST", "GET" })
        transport.send(call(method, url, "{}"));
    // Four calls with different methods were accepted on a single connection.
    EXPECT_EQ(store.acceptedConnections(), 1u);

    // endRun releases the kept connection, so the next call opens a second one.
    client.endRun();
    transport.send(call("GET", url));
    client.setBaseUrl(QString::fromStdString(store.baseUrl()));
    transport.send(call("GET", url));
    // Setting the same base URL again keeps that connection, so the count stays at 2.
    EXPECT_EQ(store.acceptedConnections(), 2u);

    // Whatever the next call's address, the old connection is gone.
    client.setBaseUrl(QString::fromStdString(other.baseUrl()));
    transport.send(call("GET", url));
    // The call still goes to store's address, yet a third connection is opened.
    EXPECT_EQ(store.acceptedConnections(), 3u);
}

TEST(HttpTransport, ACallThatOutlastsItsDeadlineIsCutOffNamingIt)
{
    localstore::LocalStore store;
    // Never silent for long, so only the deadline can end it.
    store.faults().add("*", "/drip", localstore::Fault::drip(200ms));
    store.start();
    const QString url = QString::fromStdString(store.baseUrl()) + QStringLiteral("/drip");
    HttpTransport transport;
    // Ordinary calls default to 60 s and Long calls to 120 s. Both are shortened here.
    EXPECT_EQ(transport.deadline(CallDeadline::Ordinary), 60s);
    EXPECT_EQ(transport.deadline(CallDeadline::Long), 120s);
    transport.setDeadline(CallDeadline::Ordinary, 1s);
    transport.setDeadline(CallDeadline::Long, 2s);

    const struct {
        CallDeadline kind;
        const char *method;
        const char *message;
    } cases[] = {
        { CallDeadline::Ordinary, "GET",
            "A loja não terminou de responder em 1 s; a chamada foi interrompida." },
        { CallDeadline::Long, "PUT",
            "A loja não terminou de responder em 2 s; a chamada foi interrompida." },
    };
    for (const auto &c : cases) {
        HttpCall dripping = call(c.method, url, "{}");
        // The call's deadline kind picks the limit, and the message names that kind's seconds.
        dripping.deadline = c.kind;
        EXPECT_EQ(failureOf(transport, dripping).toStdString(), c.message) << c.method;
    }
}

TEST(HttpTransport, AnAnswerBeyondTheCapIsRefusedWhetherItsLengthIsDeclaredOrNot)
{
    // The cap is maxAnswerBytes, which the refusal message calls 64 MB.
    const std::size_t cap = HttpTransport::maxAnswerBytes;
    const QString refused
        = QStringLiteral("A resposta da loja passou de 64 MB; a chamada foi interrompida.");
    const struct {
        const char *name;
        std::size_t bytes;
        bool declared;
        QString failure;
    } cases[] = {
        { "exactly the cap", cap, false, {} },
        { "one byte more, chunked", cap + 1, false, refused },
        { "100 MB, declared", 100 * 1024 * 1024, true, refused },
    };
    localstore::LocalStore store;
    store.start();
    const QString url = QString::fromStdString(store.baseUrl()) + QStringLiteral("/big");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.faults().add("GET", "/big", localstore::Fault::flood(c.bytes, c.declared), 1);
        HttpAnswer answer;
        QString failure;
        try {
            answer = HttpTransport().send(call("GET", url));
        } catch (const Error &e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, c.failure);
        // A refused call leaves answer default-constructed, so its content is empty.
        EXPECT_EQ(std::size_t(answer.content.size()), c.failure.isEmpty() ? c.bytes : 0u);
    }
}
