/*
 * Checks the OAuth1 HMAC-SHA1 signer in three layers: the RFC 5849 building blocks (base string,
 * base string URI, percent encoding, HMAC), then the full Authorization header. The pinned()
 * helper injects a fixed nonce and clock so that a header can be compared byte for byte. The last
 * test leaves both sources at their defaults to show that each call differs.
 */
#include "exchange/store/OAuth1.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
// Pulls the quoted value of one parameter out of an Authorization header; captured(1) gives an
// empty string when the name is absent.
QString field(const QString &header, const QString &name)
{
    const QRegularExpression re(name + QStringLiteral("=\"([^\"]*)\""));
    return re.match(header).captured(1);
}

// The same parameters as the query of ordersUrl, passed separately because authorization() takes
// them as a list.
QList<OAuthParam> ordersQuery()
{
    return { { QStringLiteral("status"), QStringLiteral("pending,processing") },
        { QStringLiteral("per_page"), QStringLiteral("100") } };
}

// With the nonce and clock fixed, authorization() is deterministic, so equal inputs must give
// equal headers.
OAuth1Authenticator pinned(const QString &nonce, qint64 time)
{
    OAuth1Authenticator oauth;
    oauth.setConsumerKey(QStringLiteral("ck_0123456789abcdef0123456789abcdef01234567"));
    oauth.setConsumerSecret(QStringLiteral("cs_89abcdef0123456789abcdef0123456789abcdef"));
    oauth.setNonceSource([nonce] { return nonce; });
    oauth.setClock([time] { return time; });
    return oauth;
}

const QUrl ordersUrl(QStringLiteral(
    "http://127.0.0.1:8089/wp-json/wc/v3/orders?status=pending,processing&per_page=100"));
} // namespace

// RFC 5849, 3.4.1.1: query and body parameters, repeated names, empty values,
// a token. The RFC gives no secrets for this example, so only the base string
// is checked here; the signature is checked on the example of 1.2 below.
TEST(OAuth1Signature, ReproducesTheRfcBaseString)
{
    // The query parameters appear here decoded, as they are passed to the signer, beside the body
    // and oauth parameters, in no particular order.
    const QList<OAuthParam> params {
        { QStringLiteral("b5"), QStringLiteral("=%3D") },
        { QStringLiteral("a3"), QStringLiteral("a") },
        { QStringLiteral("c@"), QString() },
        { QStringLiteral("a2"), QStringLiteral("r b") },
        { QStringLiteral("oauth_consumer_key"), QStringLiteral("9djdj82h48djs9d2") },
        { QStringLiteral("oauth_token"), QStringLiteral("kkg2d1bg8f75shh5") },
        { QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1") },
        { QStringLiteral("oauth_timestamp"), QStringLiteral("137131201") },
        { QStringLiteral("oauth_nonce"), QStringLiteral("7d8f3e4a") },
        { QStringLiteral("c2"), QString() },
        { QStringLiteral("a3"), QStringLiteral("2 q") },
    };
    // The lower-case method comes out upper-case, and the query is left out of the URI part. The
    // pairs are sorted by name and then by value, so "a3=2 q" comes before "a3=a". Each value is
    // encoded once here and again as part of the whole string, which is why a space shows as
    // %2520. Empty values such as c@ and c2 keep their place.
    EXPECT_EQ(
        OAuth1Authenticator::signatureBaseString(QStringLiteral("post"),
            QUrl(QStringLiteral("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b")),
            params),
        QStringLiteral(
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%"
            "3D%253D%25253D%26c%2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_"
            "nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%"
            "3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5"));
}

// RFC 5849, 1.2: the signed request for the photo, with all secrets known.
TEST(OAuth1Signature, ReproducesTheRfcSignature)
{
    const QList<OAuthParam> params {
        { QStringLiteral("file"), QStringLiteral("vacation.jpg") },
        { QStringLiteral("size"), QStringLiteral("original") },
        { QStringLiteral("oauth_consumer_key"), QStringLiteral("dpf43f3p2l4k3l03") },
        { QStringLiteral("oauth_token"), QStringLiteral("nnpp935s01sl7vtp") },
        { QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1") },
        { QStringLiteral("oauth_timestamp"), QStringLiteral("137131202") },
        { QStringLiteral("oauth_nonce"), QStringLiteral("chapoH") },
    };
    const QString base = OAuth1Authenticator::signatureBaseString(QStringLiteral("GET"),
        QUrl(QStringLiteral("http://photos.example.net/photos?file=vacation.jpg&size=original")),
        params);
    // The key is the consumer secret and the token secret joined by '&', and the result is the
    // Base64 form of the HMAC-SHA1 digest.
    EXPECT_EQ(
        OAuth1Authenticator::hmacSha1(base, QStringLiteral("kd94hf93k423kf44&pfkkdhi9sl3r4s00")),
        QStringLiteral("MdpQcU8iPSUjWoN/UDMsK2sui9I="));
}

TEST(OAuth1Signature, BaseStringUriIsNormalised)
{
    // Scheme and host become lower case, the default ports 80 and 443 are dropped while 8080
    // stays, query and fragment go, the path keeps its case and escapes, and an empty path becomes
    // "/".
    const std::pair<const char *, const char *> cases[] = {
        { "HTTP://EXAMPLE.COM:80/r%20v/X?id=123", "http://example.com/r%20v/X" },
        { "https://www.example.net:8080/?q=1", "https://www.example.net:8080/" },
        { "https://loja.example:443/wp-json/wc/v3/orders#top",
            "https://loja.example/wp-json/wc/v3/orders" },
        { "http://loja.example", "http://loja.example/" },
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(OAuth1Authenticator::baseStringUri(QUrl(QString::fromLatin1(url))),
            QString::fromLatin1(expected))
            << url;
}

TEST(OAuth1Signature, PercentEncodesUtf8AndKeepsOnlyUnreserved)
{
    // Only letters, digits and "-._~" stay as they are. The space becomes %20 rather than '+', and
    // a non-ASCII character is encoded as its UTF-8 bytes in upper-case hex.
    EXPECT_EQ(OAuth1Authenticator::percentEncode(QStringLiteral("aZ09-._~ +*/,=&ç")),
        QStringLiteral("aZ09-._~%20%2B%2A%2F%2C%3D%26%C3%A7"));
}

// The vector recorded beside the store's answers: what the store accepts.
TEST(OAuth1Authorization, MatchesTheStoreVector)
{
    const OAuth1Authenticator oauth = pinned(QStringLiteral("kllo9940pd9333jh"), 1191242096);
    // The header lists its parameters in name order, percent-encodes the signature, adds
    // oauth_version 1.0 and carries no oauth_token.
    EXPECT_EQ(oauth.authorization(QStringLiteral("GET"), ordersUrl, ordersQuery()),
        QStringLiteral("OAuth oauth_consumer_key=\"ck_0123456789abcdef0123456789abcdef01234567\", "
                       "oauth_nonce=\"kllo9940pd9333jh\", "
                       "oauth_signature=\"k6Zs%2B6FR5cUKDLEmtl7quFdlayw%3D\", "
                       "oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"1191242096\", "
                       "oauth_version=\"1.0\""));
}

// The signer keeps empty values in the base string itself (see the RFC test above), but
// authorization() drops a parameter with an empty value. The header with an empty page therefore
// equals the one without it.
TEST(OAuth1Authorization, EmptyValuesTakeNoPart)
{
    const OAuth1Authenticator oauth = pinned(QStringLiteral("n"), 1);
    QList<OAuthParam> withEmpty = ordersQuery();
    withEmpty.append({ QStringLiteral("page"), QString() });
    EXPECT_EQ(oauth.authorization(QStringLiteral("GET"), ordersUrl, withEmpty),
        oauth.authorization(QStringLiteral("GET"), ordersUrl, ordersQuery()));
}

TEST(OAuth1Authorization, EveryCallHasAFreshNonceAndTime)
{
    OAuth1Authenticator oauth;
    oauth.setConsumerKey(QStringLiteral("ck_x"));
    oauth.setConsumerSecret(QStringLiteral("cs_y"));
    const QString first = oauth.authorization(QStringLiteral("GET"), ordersUrl, ordersQuery());
    const QString second = oauth.authorization(QStringLiteral("GET"), ordersUrl, ordersQuery());

    EXPECT_FALSE(field(first, QStringLiteral("oauth_nonce")).isEmpty());
    // Different nonces alone must change the signature, even when both calls fall in the same
    // second.
    EXPECT_NE(
        field(first, QStringLiteral("oauth_nonce")), field(second, QStringLiteral("oauth_nonce")));
    EXPECT_NE(field(first, QStringLiteral("oauth_signature")),
        field(second, QStringLiteral("oauth_signature")));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A tolerance of 5 s leaves room for a slow run while still showing that the default clock
    // counts seconds since the epoch.
    EXPECT_NEAR(field(first, QStringLiteral("oauth_timestamp")).toLongLong(), now, 5);
}
