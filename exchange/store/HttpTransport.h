#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

// One HTTP call as the store client sends it.
struct HttpCall {
    QByteArray method; // GET, POST or PUT
    QByteArray url; // fully encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// What came back: status, raw content, its declared type and the headers.
struct HttpAnswer {
    int status = 0;
    QByteArray content;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// Synchronous HTTP through libcurl on the calling thread, one handle per call.
// Redirects are never followed; TLS 1.2 or newer with the server's certificate
// always checked against the system's trusted authorities.
class HttpTransport {
public:
    static constexpr std::chrono::seconds defaultTimeout { 30 };

    // Fails with Error("REST request failed: ...") when no answer arrives:
    // refused connection, time-out, TLS failure; and with an Error naming the
    // address when the answer redirects elsewhere.
    HttpAnswer send(const HttpCall &call) const;

    // Applies to connecting and, as the longest silence, to reading.
    void setTimeout(std::chrono::seconds timeout) { m_timeout = timeout; }
    std::chrono::seconds timeout() const { return m_timeout; }

    // Trusts the authorities in this PEM file instead of the system's; only for
    // tests against a local TLS server with a certificate of its own.
    void setCaFileForTests(const QString &path) { m_caFile = path; }

private:
    std::chrono::seconds m_timeout = defaultTimeout;
    QString m_caFile;
};
