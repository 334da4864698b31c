#include "exchange/store/HttpTransport.h"

#include "exchange/Error.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace {
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One call's answer and the two limits it is held to: the deadline of the
// whole call and the size of the answer, kept in memory only up to the cap.
struct Transfer {
    QByteArray &content;
    std::chrono::steady_clock::time_point deadline;
    bool mayResend = true;
    int requestsSent = 0;
    bool overflowed = false;
    bool pastDeadline = false;
    bool resendRefused = false;
};

size_t collect(char *data, size_t size, size_t count, void *target)
{
    auto *transfer = static_cast<Transfer *>(target);
    const size_t bytes = size * count;
    if (transfer->content.size() + qint64(bytes) > HttpTransport::maxAnswerBytes) {
        transfer->overflowed = true;
        return 0; // ends the transfer with a write error
    }
    transfer->content.append(data, qsizetype(bytes));
    return bytes;
}

// Called with every piece that moves and about once a second while none does.
int checkDeadline(void *target, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(target);
    transfer->pastDeadline = std::chrono::steady_clock::now() >= transfer->deadline;
    return transfer->pastDeadline ? 1 : 0; // non-zero aborts the transfer
}

// libcurl sends a call again on a new connection when the kept one closed
// before any answer. The store may have done it all the same: a call that
// must not go twice ends there as unanswered.
int beforeSending(void *target, char *, char *, int, int)
{
    auto *transfer = static_cast<Transfer *>(target);
    transfer->resendRefused = ++transfer->requestsSent > 1 && !transfer->mayResend;
    return transfer->resendRefused ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

void holdToLimits(CURL *curl, Transfer &transfer)
{
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, beforeSending);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // A declared length over the cap is refused before any of it arrives.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(HttpTransport::maxAnswerBytes));
    // A store dripping a byte now and then is never silent long enough for the
    // silence limit: the whole call has a deadline of its own.
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkDeadline);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

struct HeaderList {
    curl_slist *list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    void append(const QByteArray &line) { list = curl_slist_append(list, line.constData()); }
};

QString failureText(const char *reason)
{
    return QStringLiteral("REST request failed: ") + QString::fromUtf8(reason);
}

[[noreturn]] void fail(const char *reason)
{
    throw Error(failureText(reason));
}

// Failures that a store coming back, or a network recovering, can end.
bool transient(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void failTransfer(CURLcode result, const char *errorText)
{
    const char *reason = errorText[0] ? errorText : curl_easy_strerror(result);
    if (transient(result))
        throw NoAnswer(failureText(reason));
    fail(reason);
}

[[noreturn]] void failDeadline(std::chrono::seconds deadline)
{
    throw NoAnswer(
        QStringLiteral("A loja não terminou de responder em %1 s; a chamada foi interrompida.")
            .arg(deadline.count()));
}

[[noreturn]] void failTooLarge()
{
    throw Error(QStringLiteral("A resposta da loja passou de %1 MB; a chamada foi interrompida.")
                    .arg(HttpTransport::maxAnswerBytes / (1024 * 1024)));
}

void setMethodAndBody(CURL *curl, const HttpCall &call)
{
    if (call.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        return;
    }
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(call.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.constData());
    if (call.method != "POST")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.constData());
}

// The signature covers the exact address, and a redirected call would arrive
// unsigned, or over plain http: the address in the settings must change.
void refuseRedirect(CURL *curl, long status)
{
    const char *target = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
    if (status < 300 || status >= 400 || !target)
        return;
    throw Error(QStringLiteral("A loja redirecionou a chamada para %1. Corrija o endereço da loja "
                               "nas configurações do WooCommerce.")
                    .arg(QString::fromUtf8(target)));
}

QList<QPair<QByteArray, QByteArray>> headersOf(CURL *curl)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    curl_header *header = nullptr;
    while ((header = curl_easy_nextheader(curl, CURLH_HEADER, -1, header)))
        headers.emplaceBack(header->name, header->value);
    return headers;
}
} // namespace

void HttpTransport::setDeadline(CallDeadline kind, std::chrono::seconds deadline)
{
    (kind == CallDeadline::Long ? m_longDeadline : m_ordinaryDeadline) = deadline;
}

std::chrono::seconds HttpTransport::deadline(CallDeadline kind) const
{
    return kind == CallDeadline::Long ? m_longDeadline : m_ordinaryDeadline;
}

void HttpTransport::takeSettings(const HttpTransport &other)
{
    m_timeout = other.m_timeout;
    m_ordinaryDeadline = other.m_ordinaryDeadline;
    m_longDeadline = other.m_longDeadline;
    m_caFile = other.m_caFile;
}

void HttpTransport::HandleCleanup::operator()(void *handle) const
{
    curl_easy_cleanup(handle);
}

HttpTransport::HttpTransport() = default;

HttpTransport::~HttpTransport() = default;

void HttpTransport::release()
{
    const std::lock_guard lock(m_handleLock);
    m_handle.reset();
}

HttpAnswer HttpTransport::send(const HttpCall &call)
{
    const std::lock_guard lock(m_handleLock);
    initCurlOnce();
    if (!m_handle)
        m_handle.reset(curl_easy_init());
    if (!m_handle)
        fail("could not start the HTTP client");
    CURL *curl = m_handle.get();
    // Options are per call; the connection, TLS session and DNS cache stay.
    // Reset again on the way out: the handle must not keep pointers into
    // this call's buffers.
    curl_easy_reset(curl);
    const std::unique_ptr<CURL, void (*)(CURL *)> resetAfter(curl, curl_easy_reset);

    HeaderList headers;
    for (const auto &[name, value] : call.headers)
        headers.append(name + ": " + value);
    // Big picture uploads would otherwise wait for a "100 Continue" first.
    headers.append("Expect:");

    HttpAnswer answer;
    const std::chrono::seconds callDeadline = deadline(call.deadline);
    Transfer transfer { answer.content, std::chrono::steady_clock::now() + callDeadline,
        call.mayResend };
    char errorText[CURL_ERROR_SIZE] = {};
    const long seconds = long(m_timeout.count());
    const QByteArray caFile = m_caFile.toLocal8Bit();

    curl_easy_setopt(curl, CURLOPT_URL, call.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Integrador");
    setMethodAndBody(curl, call);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, seconds);
    // Reading gives up after this long without a single byte.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    holdToLimits(curl, transfer);

    const CURLcode result = curl_easy_perform(curl);
    if (transfer.overflowed || result == CURLE_FILESIZE_EXCEEDED)
        failTooLarge();
    if (transfer.pastDeadline)
        failDeadline(callDeadline);
    if (transfer.resendRefused)
        throw NoAnswer(failureText("Empty reply from server"));
    if (result != CURLE_OK)
        failTransfer(result, errorText);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    refuseRedirect(curl, status);
    answer.status = int(status);
    answer.headers = headersOf(curl);
    const char *contentType = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
    answer.contentType = contentType;
    return answer;
}
