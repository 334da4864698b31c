#include "StubServer.h"
#include "TestCertificate.h"
#include "exchange/Error.h"
#include "exchange/store/HttpTransport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// A listening socket on 127.0.0.1 that never accepts: connections complete
// in the kernel's backlog and then hear nothing.
class SilentListener {
public:
    SilentListener()
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), size);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;
    QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(m_port) + "/x"; }

private:
    int m_fd;
    int m_port = 0;
};

HttpCall call(const QByteArray &method, const QString &url, const QByteArray &body = {})
{
    return { method, url.toUtf8(), { { "X-Test", "1" } }, body };
}

void expectRestFailure(const HttpTransport &transport, const HttpCall &call)
{
    try {
        transport.send(call);
        ADD_FAILURE() << "no error for " << call.url.constData();
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("REST request failed: "))) << e.what();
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
        store.server().Put(".*", [&c](const httplib::Request &, httplib::Response &response) {
            response.set_redirect(c.target, c.status);
        });
        store.start();
        HttpTransport transport;
        transport.setCaFileForTests(pem);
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
    EXPECT_TRUE(elsewhere.seen().empty());
}

TEST(HttpTransport, UnreachableStoreRaisesRestRequestFailed)
{
    HttpTransport transport;
    expectRestFailure(transport, call("GET", refusedBaseUrl() + QStringLiteral("/x")));
    expectRestFailure(transport, call("GET", QStringLiteral("http://nonexistent.invalid/x")));
}

TEST(HttpTransport, ServerThatNeverAnswersEndsWithTheTimeout)
{
    SilentListener silent;
    HttpTransport transport;
    EXPECT_EQ(transport.timeout(), 30s);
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

    expectRestFailure(HttpTransport(), get);
    EXPECT_TRUE(stub.seen().empty());

    HttpTransport trusting;
    trusting.setCaFileForTests(pem);
    EXPECT_EQ(trusting.send(get).status, 200);
}
