/*
 * Builds the OAuth Authorization header. The five protocol parameters plus the non-empty query
 * parameters form a signature base string, which is signed with HMAC-SHA1 and added to the
 * protocol parameters as oauth_signature. The static helpers each do one step, used in order:
 * percentEncode, baseStringUri, signatureBaseString, hmacSha1.
 */
#include "exchange/store/OAuth1.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {
// Two 64-bit values in hex without padding, so the nonce is up to 32 characters and may be
// shorter.
QString randomNonce()
{
    auto *random = QRandomGenerator::system();
    return QString::number(random->generate64(), 16) + QString::number(random->generate64(), 16);
}

qint64 unixTime()
{
    return QDateTime::currentSecsSinceEpoch();
}

// QUrl::port() gives -1 when the URL names no port, so only a port written out explicitly is
// matched here.
bool isDefaultPort(const QUrl &url)
{
    return (url.scheme() == u"http" && url.port() == 80)
        || (url.scheme() == u"https" && url.port() == 443);
}
} // namespace

OAuth1Authenticator::OAuth1Authenticator()
    : m_nonceSource(randomNonce)
    , m_clock(unixTime)
{
}

QString OAuth1Authenticator::authorization(
    const QString &method, const QUrl &url, const QList<OAuthParam> &queryParams) const
{
    QList<OAuthParam> oauth {
        { QStringLiteral("oauth_consumer_key"), m_consumerKey },
        { QStringLiteral("oauth_nonce"), m_nonceSource() },
        { QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1") },
        { QStringLiteral("oauth_timestamp"), QString::number(m_clock()) },
        { QStringLiteral("oauth_version"), QStringLiteral("1.0") },
    };
    // Copied before the signature is added, since the signature is not part of its own base
    // string.
    QList<OAuthParam> signedParams = oauth;
    std::copy_if(queryParams.cbegin(), queryParams.cend(), std::back_inserter(signedParams),
        [](const OAuthParam &p) { return !p.value.isEmpty(); });

    // The store builds its key from the raw secret, not the percent-encoded one;
    // the two agree for the letters, digits and "_" that store secrets are made of.
    const QString key = m_consumerSecret + u'&';
    // The key's part after "&" stays empty because no token is used.
    oauth.append({ QStringLiteral("oauth_signature"),
        hmacSha1(signatureBaseString(method, url, signedParams), key) });
    std::sort(oauth.begin(), oauth.end(),
        [](const OAuthParam &a, const OAuthParam &b) { return a.name < b.name; });

    QStringList pairs;
    for (const OAuthParam &p : oauth)
        pairs << p.name + QStringLiteral("=\"") + percentEncode(p.value) + u'"';
    return QStringLiteral("OAuth ") + pairs.join(QStringLiteral(", "));
}

QString OAuth1Authenticator::percentEncode(const QString &text)
{
    // QUrl leaves exactly the unreserved characters (letters, digits, "-._~")
    // as they are and writes upper-case hex for the UTF-8 bytes of the rest.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString OAuth1Authenticator::baseStringUri(const QUrl &url)
{
    QUrl base = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    if (isDefaultPort(base))
        base.setPort(-1);
    if (base.path().isEmpty())
        base.setPath(QStringLiteral("/"));
    return base.toString(QUrl::FullyEncoded);
}

QString OAuth1Authenticator::signatureBaseString(
    const QString &method, const QUrl &url, QList<OAuthParam> params)
{
    // Names and values are encoded before the sort, so the order follows the encoded text, and
    // equal names are ordered by value.
    for (OAuthParam &p : params)
        p = { percentEncode(p.name), percentEncode(p.value) };
    std::sort(params.begin(), params.end(), [](const OAuthParam &a, const OAuthParam &b) {
        return a.name != b.name ? a.name < b.name : a.value < b.value;
    });
    QStringList pairs;
    for (const OAuthParam &p : params)
        pairs << p.name + u'=' + p.value;
    return method.toUpper() + u'&' + percentEncode(baseStringUri(url)) + u'&'
        + percentEncode(pairs.join(u'&'));
}

QString OAuth1Authenticator::hmacSha1(const QString &baseString, const QString &key)
{
    // The 20-byte SHA-1 digest comes out as 28 Base64 characters.
    const QByteArray mac = QMessageAuthenticationCode::hash(
        baseString.toUtf8(), key.toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(mac.toBase64());
}
