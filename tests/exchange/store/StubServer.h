#pragma once

#include <QString>

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A base URL on 127.0.0.1 where nothing listens: connecting is refused.
QString refusedBaseUrl();

// What the stub saw of one call.
struct SeenRequest {
    std::string method;
    std::string target; // path and query as sent
    std::string body;
    httplib::Headers headers;

    std::string header(const std::string &name) const;
};

// A tiny HTTP(S) server on a free port of 127.0.0.1 for client tests: records
// every call and answers with the reply set last, unless a test adds routes
// of its own before start().
class StubServer {
public:
    explicit StubServer(
        std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
    ~StubServer();

    httplib::Server &server() { return *m_server; }
    void start();
    QString baseUrl() const; // scheme, host and port, no trailing slash

    void reply(int status, const std::string &body,
        const std::string &contentType = "application/json; charset=UTF-8");
    std::vector<SeenRequest> seen() const;

private:
    void answer(const httplib::Request &request, httplib::Response &response);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<SeenRequest> m_seen;
    int m_status = 200;
    std::string m_body = "[]";
    std::string m_contentType = "application/json; charset=UTF-8";
};
