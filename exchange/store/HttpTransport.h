#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

// Which of the transport's deadlines a whole call gets: long for the calls
// that carry big bodies (picture uploads, product batches).
enum class CallDeadline { Ordinary, Long };

// One HTTP call as the store client sends it.
struct HttpCall {
    QByteArray method; // GET, POST or PUT
    QByteArray url; // fully encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    CallDeadline deadline = CallDeadline::Ordinary;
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
    static constexpr std::chrono::seconds ordinaryDeadline { 60 };
    static constexpr std::chrono::seconds longDeadline { 120 };
    static constexpr qint64 maxAnswerBytes = 64 * 1024 * 1024;

    // Fails with Error("REST request failed: ...") when no answer arrives:
    // refused connection, time-out, TLS failure. A call that outlasts its
    // deadline or an answer larger than maxAnswerBytes is cut off with an
    // Error naming that limit; an answer that redirects elsewhere fails with
    // an Error naming the address.
    HttpAnswer send(const HttpCall &call) const;

    // Applies to connecting and, as the longest silence, to reading.
    void setTimeout(std::chrono::seconds timeout) { m_timeout = timeout; }
    std::chrono::seconds timeout() const { return m_timeout; }

    // The longest a whole call may take, however steadily its answer arrives.
    void setDeadline(CallDeadline kind, std::chrono::seconds deadline);
    std::chrono::seconds deadline(CallDeadline kind) const;

    // Trusts the authorities in this PEM file instead of the system's; only for
    // tests against a local TLS server with a certificate of its own.
    void setCaFileForTests(const QString &path) { m_caFile = path; }

private:
    std::chrono::seconds m_timeout = defaultTimeout;
    std::chrono::seconds m_ordinaryDeadline = ordinaryDeadline;
    std::chrono::seconds m_longDeadline = longDeadline;
    QString m_caFile;
};
