/*
 * Builds, signs and sends one store call, then takes its answer into the bound response. url joins
 * the base URL, resource and suffix, then appends the query parameters. signedCall wraps that URL
 * with headers, the body and the OAuth signature, and transfer runs signedCall under the client's
 * retries. settle stores the answer, reports an error status to the handler and has the adapter
 * rebuild. transfer reads only the request and client, and settle writes only the response side.
 */
#include "exchange/store/RestRequest.h"

#include "exchange/Error.h"
#include "exchange/convert/JsonValue.h"
#include "exchange/store/OAuth1.h"
#include "exchange/store/ResponseAdapter.h"
#include "exchange/store/RestClient.h"
#include "exchange/store/RestResponse.h"

#include <QUrl>

namespace {
// One slash between the parts, none added where either side already has it.
QString joinPath(const QString &head, const QString &tail)
{
    if (head.endsWith(u'/') || tail.startsWith(u'/'))
        return head + tail;
    return head + u'/' + tail;
}

// Percent-encodes all but the unreserved characters (letters, digits, - . _ ~), so a query value
// "id,slug" goes out as "id%2Cslug".
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

// The client and response are held by reference, so both must outlive the request.
RestRequest::RestRequest(
    RestClient &client, RestMethod method, const QString &resource, RestResponse &response)
    : m_client(client)
    , m_method(method)
    , m_resource(resource)
    , m_resend(method == RestMethod::Post ? Resend::Never : Resend::Safe)
    , m_response(response)
{
}

// The handler is left empty, so an error status settled through the copy reaches no one until one
// is set on it.
RestRequest::RestRequest(const RestRequest &call, RestClient &client, RestResponse &response)
    : m_client(client)
    , m_method(call.m_method)
    , m_resource(call.m_resource)
    , m_resourceSuffix(call.m_resourceSuffix)
    , m_params(call.m_params)
    , m_deadline(call.m_deadline)
    , m_resend(call.m_resend)
    , m_response(response)
{
}

QByteArray RestRequest::methodName() const
{
    switch (m_method) {
    case RestMethod::Get:
        return "GET";
    case RestMethod::Post:
        return "POST";
    case RestMethod::Put:
        return "PUT";
    }
    return {};
}

void RestRequest::addParam(const QString &name, const QString &value, ParamKind kind)
{
    m_params.append({ name, value, kind });
}

void RestRequest::setParam(const QString &name, const QString &value)
{
    // Only the first parameter of that name changes; a duplicate added by addParam keeps its
    // value.
    for (RestParam &param : m_params) {
        if (param.name == name) {
            param.value = value;
            return;
        }
    }
    throw Error(
        QStringLiteral("Parâmetro \"%1\" não existe na requisição %2.").arg(name, m_resource));
}

QString RestRequest::url() const
{
    QString url = joinPath(m_client.baseUrl(), m_resource);
    if (!m_resourceSuffix.isEmpty())
        url = joinPath(url, m_resourceSuffix);
    // Query parameters come in list order: with per_page=100 then page=1 the URL ends in
    // ?per_page=100&page=1. Body parameters never reach the URL.
    QChar separator = u'?';
    for (const RestParam &param : m_params) {
        if (param.kind != ParamKind::Query)
            continue;
        url += separator + encoded(param.name) + u'=' + encoded(param.value);
        separator = u'&';
    }
    return url;
}

// Each try is signed anew: the store refuses a nonce it has seen.
HttpCall RestRequest::signedCall(bool mayResend) const
{
    const QUrl target(url());
    HttpCall call { methodName(), target.toEncoded(), {}, {}, m_deadline, mayResend };
    call.headers.emplaceBack("Accept", RestClient::accept);
    call.headers.emplaceBack("Accept-Charset", RestClient::acceptCharset);

    QList<OAuthParam> query;
    // Query parameters go both into the URL and into the signature. For any method but GET, a body
    // parameter's value becomes the body, and the last one wins if there are several.
    for (const RestParam &param : m_params) {
        if (param.kind == ParamKind::Query)
            query.append({ param.name, param.value });
        else if (m_method != RestMethod::Get)
            call.body = param.value.toUtf8();
    }
    if (m_method != RestMethod::Get)
        call.headers.emplaceBack("Content-Type", "application/json");
    if (const OAuth1Authenticator *oauth = m_client.authenticator())
        call.headers.emplaceBack("Authorization",
            oauth->authorization(QString::fromLatin1(call.method), target, query).toUtf8());
    return call;
}

bool RestRequest::safeToResend() const
{
    if (m_resend != Resend::UnlessItCreates)
        return m_resend == Resend::Safe;
    // Only the first body parameter decides. {"update":[...]} gives true and {"create":[{...}]}
    // gives false. With no body parameter at all, the call counts as safe.
    for (const RestParam &param : m_params) {
        if (param.kind != ParamKind::Body)
            continue;
        try {
            const JsonValue batch = JsonValue::parse(param.value);
            const JsonValue *creates = batch.member(QStringLiteral("create"));
            return !creates || creates->size() == 0;
        } catch (const Error &) {
            return false; // what it holds is unknown
        }
    }
    return true;
}

HttpAnswer RestRequest::transfer() const
{
    // Read once: a batch body holds up to 99 products.
    const bool mayResend = safeToResend();
    // signedCall runs inside the lambda once per attempt, while mayResend is captured by value, so
    // every attempt carries the same flag.
    return m_client.retries().run(
        [this, mayResend] { return m_client.transport().send(signedCall(mayResend)); }, mayResend);
}

void RestRequest::settle(const HttpAnswer &answer)
{
    // The answer is stored before the handler runs, so the handler can read the failed status and
    // content through response().
    m_response.store(answer);
    if (answer.status >= 300 && m_onProtocolError)
        m_onProtocolError(*this);
    // This runs after an error status too, so the adapter's table is rebuilt from error answers as
    // well.
    if (ResponseAdapter *adapter = m_response.adapter())
        adapter->rebuild();
}
