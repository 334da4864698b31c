/*
 * Picks what to show of a refused answer: the string message of a JSON error object, or else the
 * plain text of the content.
 */
#include "exchange/store/StoreMessage.h"

#include "exchange/Error.h"
#include "exchange/convert/JsonValue.h"

#include <QRegularExpression>

std::optional<QString> errorObjectMessage(const QString &content)
{
    // Content that does not parse, is not an object or has a non-string message gives nullopt
    // rather than an error.
    try {
        const JsonValue answer = JsonValue::parse(content);
        if (const JsonValue *message
            = answer.isObject() ? answer.member(QStringLiteral("message")) : nullptr;
            message && message->kind() == JsonValue::Kind::String)
            return message->text();
    } catch (const Error &) {
    }
    return std::nullopt;
}

QString storeMessage(const QString &content)
{
    if (const std::optional<QString> message = errorObjectMessage(content))
        return *message;
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Tags go first, then runs of whitespace collapse, so "<p>Erro  interno</p>" becomes "Erro
    // interno", cut to 200 characters.
    const QString text = QString(content).remove(tags).simplified();
    return text.isEmpty() ? QStringLiteral("resposta vazia") : text.left(200);
}
