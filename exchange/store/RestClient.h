#pragma once

#include "exchange/store/HttpTransport.h"
#include "exchange/store/Retries.h"

#include <QByteArray>
#include <QString>

class OAuth1Authenticator;

// The store's REST client: the base URL every request is addressed relative
// to, the authenticator that signs each call and the transport that sends it.
class RestClient {
public:
    static constexpr const char *accept = "application/json, text/plain; q=0.9, text/html;q=0.8,";
    static constexpr const char *acceptCharset = "utf-8, *;q=0.8";

    explicit RestClient(OAuth1Authenticator *authenticator = nullptr)
        : m_authenticator(authenticator)
    {
    }

    // A new address gets a new connection.
    void setBaseUrl(const QString &url)
    {
        if (url != m_baseUrl)
            m_transport.release();
        m_baseUrl = url;
    }
    const QString &baseUrl() const { return m_baseUrl; }

    // Without one, calls go out unsigned.
    void setAuthenticator(OAuth1Authenticator *authenticator) { m_authenticator = authenticator; }
    OAuth1Authenticator *authenticator() const { return m_authenticator; }

    HttpTransport &transport() { return m_transport; }
    Retries &retries() { return m_retries; }

    // Closes the connection kept for the run.
    void endRun() { m_transport.release(); }

private:
    QString m_baseUrl;
    OAuth1Authenticator *m_authenticator;
    HttpTransport m_transport;
    Retries m_retries;
};
