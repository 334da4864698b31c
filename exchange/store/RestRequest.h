#pragma once

#include "exchange/store/HttpTransport.h"

#include <QList>
#include <QString>

#include <functional>

class RestClient;
class RestResponse;

enum class RestMethod { Get, Post, Put };

// Query parameters go into the URL; a body parameter is sent as the JSON body.
enum class ParamKind { Query, Body };

// Whether a call may go again after a server error or no answer, when the
// store may have done it already: a create would be made twice.
enum class Resend { Safe, Never, UnlessItCreates };

struct RestParam {
    QString name;
    QString value;
    ParamKind kind;
};

// A named store call set up once: method, resource, parameters and the
// response that keeps its answer. Callers change parameter values and the
// resource suffix between calls; both stay until set again.
class RestRequest {
public:
    // Runs on the executing thread when the answer's status is 300 or above.
    using ProtocolErrorHandler = std::function<void(const RestRequest &sender)>;

    RestRequest(
        RestClient &client, RestMethod method, const QString &resource, RestResponse &response);
    // The same call (method, resource, suffix, parameters, deadline, resends)
    // made through another client into another response, without a handler.
    RestRequest(const RestRequest &call, RestClient &client, RestResponse &response);

    RestMethod method() const { return m_method; }
    QByteArray methodName() const;
    const QString &resource() const { return m_resource; }

    void setResourceSuffix(const QString &suffix) { m_resourceSuffix = suffix; }
    const QString &resourceSuffix() const { return m_resourceSuffix; }

    void addParam(const QString &name, const QString &value, ParamKind kind);
    // Replaces the value of the parameter of that name; Error when there is none.
    void setParam(const QString &name, const QString &value);
    const QList<RestParam> &params() const { return m_params; }

    // Ordinary unless set: the client's transport holds what each kind allows.
    void setDeadline(CallDeadline deadline) { m_deadline = deadline; }
    CallDeadline deadline() const { return m_deadline; }

    // Safe for GET and PUT, Never for POST, unless set. UnlessItCreates reads
    // the body as a batch: safe while its "create" list is empty.
    void setResend(Resend resend) { m_resend = resend; }

    void setProtocolErrorHandler(ProtocolErrorHandler handler)
    {
        m_onProtocolError = std::move(handler);
    }
    RestResponse &response() const { return m_response; }

    // Base URL, resource, suffix and the query parameters in list order.
    QString url() const;

    // Signs and sends the call, again as the client's retries allow, stores
    // the last answer in the response and has its adapter rebuild the table.
    // An error status is reported to the handler, not raised; a failed
    // transfer or a non-JSON answer raises Error.
    void execute() { settle(transfer()); }

    // The two halves of execute, for a call sent on another thread: the
    // transfer, which touches only the client, and the answer taken in as
    // this request's, which touches the response, its table and the handler.
    HttpAnswer transfer() const;
    void settle(const HttpAnswer &answer);

private:
    HttpCall signedCall(bool mayResend) const;
    bool safeToResend() const;

    RestClient &m_client;
    RestMethod m_method;
    QString m_resource;
    QString m_resourceSuffix;
    QList<RestParam> m_params;
    CallDeadline m_deadline = CallDeadline::Ordinary;
    Resend m_resend;
    RestResponse &m_response;
    ProtocolErrorHandler m_onProtocolError;
};
