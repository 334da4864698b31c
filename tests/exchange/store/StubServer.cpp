/*
 * Runs an httplib server on a free loopback port for client tests, and gives a base URL where
 * connecting is refused. start() adds catch-all GET, POST and PUT handlers, binds, runs the accept
 * loop on its own thread, and waits until that loop runs. answer() runs on the server's threads
 * and records each call. It replies with whatever reply() last set. reply(), seen() and answer()
 * share m_mutex.
 */
#include "StubServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Binding with port 0 lets the system pick a free port, and getsockname reads it back. Closing
// without listen leaves nothing on that port.
QString refusedBaseUrl()
{
    // The port was free a moment ago and nobody listens on it once closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(fd);
    // sin_port is in network byte order, hence ntohs.
    return QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port));
}

std::string SeenRequest::header(const std::string &name) const
{
    const auto it = headers.find(name);
    // An absent header and an empty one both give an empty string.
    return it == headers.end() ? std::string() : it->second;
}

StubServer::StubServer(std::unique_ptr<httplib::Server> server)
    : m_server(std::move(server))
{
}

StubServer::~StubServer()
{
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void StubServer::start()
{
    // Registered last so that a test's own routes match first.
    const auto handler = [this](const httplib::Request &rq, httplib::Response &rs) {
        answer(rq, rs);
    };
    // The pattern ".*" matches any path.
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    // The port the system picked is kept for baseUrl().
    m_port = m_server->bind_to_any_port("127.0.0.1");
    // The accept loop blocks, so it gets its own thread, which the destructor joins after stop().
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so wait for it.
    while (!m_server->is_running())
        std::this_thread::yield();
}

QString StubServer::baseUrl() const
{
    // The scheme follows the server's dynamic type: an SSLServer passed to the constructor gives
    // https.
    const bool tls = dynamic_cast<const httplib::SSLServer *>(m_server.get()) != nullptr;
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

void StubServer::reply(int status, const std::string &body, const std::string &contentType)
{
    std::lock_guard lock(m_mutex);
    m_status = status;
    m_body = body;
    m_contentType = contentType;
}

std::vector<SeenRequest> StubServer::seen() const
{
    std::lock_guard lock(m_mutex);
    return m_seen;
}

void StubServer::answer(const httplib::Request &request, httplib::Response &response)
{
    std::lock_guard lock(m_mutex);
    // Recording and reading the reply share one lock, so a reply() on the test thread cannot
    // change status and body halfway through an answer.
    m_seen.push_back({ request.method, request.target, request.body, request.headers });
    response.status = m_status;
    response.set_content(m_body, m_contentType.c_str());
}
