#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>

// One name/value pair as it takes part in an OAuth signature.
struct OAuthParam {
    QString name;
    QString value;
};

// Two-legged OAuth 1.0a with HMAC-SHA1, as the store's REST API checks it: a
// consumer key and secret, no token. Every call gets a fresh nonce and the
// current time, so the store never sees a signature twice.
class OAuth1Authenticator {
public:
    using NonceSource = std::function<QString()>;
    using Clock = std::function<qint64()>; // Unix time in seconds

    OAuth1Authenticator();

    void setConsumerKey(const QString &key) { m_consumerKey = key; }
    const QString &consumerKey() const { return m_consumerKey; }
    void setConsumerSecret(const QString &secret) { m_consumerSecret = secret; }
    const QString &consumerSecret() const { return m_consumerSecret; }

    // Tests pin the nonce and the clock to reproduce known signatures.
    void setNonceSource(NonceSource source) { m_nonceSource = std::move(source); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The Authorization header value for one call. The query of `url` is
    // ignored: its parameters come decoded in `queryParams`; those with an
    // empty value take no part, and neither does a request body.
    QString authorization(
        const QString &method, const QUrl &url, const QList<OAuthParam> &queryParams) const;

    // The standard's building blocks, open for checking against known vectors.
    static QString percentEncode(const QString &text);
    static QString baseStringUri(const QUrl &url);
    static QString signatureBaseString(
        const QString &method, const QUrl &url, QList<OAuthParam> params);
    static QString hmacSha1(const QString &baseString, const QString &key);

private:
    QString m_consumerKey;
    QString m_consumerSecret;
    NonceSource m_nonceSource;
    Clock m_clock;
};
