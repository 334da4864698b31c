#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct HttpAnswer;
class ResponseAdapter;

// The last answer of the request bound to it, kept until its next answer.
class RestResponse {
public:
    int statusCode() const { return m_statusCode; }
    // The body as text, decoded by the charset the answer names, else UTF-8.
    const QString &content() const { return m_content; }
    const QByteArray &contentType() const { return m_contentType; }
    // The value of the answer's header of that name, any letter case; empty
    // when it has none.
    QByteArray header(const QByteArray &name) const;

    void store(const HttpAnswer &answer);

    // The adapter that rebuilds its table from every answer, if any.
    void setAdapter(ResponseAdapter *adapter) { m_adapter = adapter; }
    ResponseAdapter *adapter() const { return m_adapter; }

private:
    int m_statusCode = 0;
    QString m_content;
    QByteArray m_contentType;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    ResponseAdapter *m_adapter = nullptr;
};
