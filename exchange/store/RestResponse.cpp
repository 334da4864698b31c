/*
 * Keeps the last answer of a request. store copies status, content type and headers and turns the
 * body into text, and header finds a header by name in any letter case.
 */
#include "exchange/store/RestResponse.h"

#include "exchange/store/HttpTransport.h"

#include <QStringDecoder>

namespace {
// The charset parameter of a Content-Type value ("text/html; charset=ISO-8859-1").
QByteArray charsetOf(const QByteArray &contentType)
{
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        // For "text/html; charset=\"ISO-8859-1\"" the second part, trimmed, starts with charset=.
        // mid(8) drops that prefix and removing the quotes leaves ISO-8859-1.
        if (part.toLower().startsWith("charset="))
            return part.mid(8).trimmed().replace('"', QByteArray());
    }
    return {};
}

QString decode(const QByteArray &bytes, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    // An unknown charset name makes the decoder invalid, so UTF-8 is used instead.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}
} // namespace

void RestResponse::store(const HttpAnswer &answer)
{
    m_statusCode = answer.status;
    m_content = decode(answer.content, answer.contentType);
    m_contentType = answer.contentType;
    m_headers = answer.headers;
}

QByteArray RestResponse::header(const QByteArray &name) const
{
    // When a name appears more than once, the first in the answer's order wins.
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
