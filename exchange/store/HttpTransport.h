#pragma once

#include "exchange/Error.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>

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
    // False for a call the store may have carried out without answering (a
    // create): it must never go out twice on its own.
    bool mayResend = true;
};

// What came back: status, raw content, its declared type and the headers.
struct HttpAnswer {
    int status = 0;
    QByteArray content;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// No answer came: the connection was refused or dropped, the store fell
// silent or outlasted the call's deadline. The store may or may not have done
// what was asked, and a new try may find it answering.
class NoAnswer : public Error {
public:
    using Error::Error;
};

// Synchronous HTTP through libcurl on the calling thread. One libcurl handle is
// kept from call to call, and with it the open connection and TLS session,
// until release(). A lock serializes every use of the handle, so calls from
// several threads wait for each other instead of sharing it.
// Redirects are never followed; TLS 1.2 or newer with the server's certificate
// always checked against the system's trusted authorities.
class HttpTransport {
public:
    static constexpr std::chrono::seconds defaultTimeout { 30 };
    static constexpr std::chrono::seconds ordinaryDeadline { 60 };
    static constexpr std::chrono::seconds longDeadline { 120 };
    static constexpr qint64 maxAnswerBytes = 64 * 1024 * 1024;

    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport &) = delete;
    HttpTransport &operator=(const HttpTransport &) = delete;

    // Fails with Error("REST request failed: ...") when no answer arrives:
    // refused connection, time-out, TLS failure; NoAnswer where a new try may
    // succeed. A call that outlasts its deadline is cut off with a NoAnswer
    // naming it, an answer larger than maxAnswerBytes with an Error naming that
    // limit; an answer that redirects elsewhere fails with an Error naming
    // the address.
    HttpAnswer send(const HttpCall &call);

    // Closes the kept connection; the next call opens a new one.
    void release();

    // Applies to connecting and, as the longest silence, to reading.
    void setTimeout(std::chrono::seconds timeout) { m_timeout = timeout; }
    std::chrono::seconds timeout() const { return m_timeout; }

    // The longest a whole call may take, however steadily its answer arrives.
    void setDeadline(CallDeadline kind, std::chrono::seconds deadline);
    std::chrono::seconds deadline(CallDeadline kind) const;

    // The other's time-out, deadlines and trusted authorities; not its connection.
    void takeSettings(const HttpTransport &other);

    // Trusts the authorities in this PEM file instead of the system's; only for
    // tests against a local TLS server with a certificate of its own.
    void setCaFileForTests(const QString &path) { m_caFile = path; }

private:
    struct HandleCleanup {
        void operator()(void *handle) const;
    };

    std::mutex m_handleLock;
    std::unique_ptr<void, HandleCleanup> m_handle;
    std::chrono::seconds m_timeout = defaultTimeout;
    std::chrono::seconds m_ordinaryDeadline = ordinaryDeadline;
    std::chrono::seconds m_longDeadline = longDeadline;
    QString m_caFile;
};
