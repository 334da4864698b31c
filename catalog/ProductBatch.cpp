#include "catalog/ProductBatch.h"

#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/convert/JsonValue.h"

namespace {

void logRefusal(const QString &sku, const QString &message)
{
    logLine(QStringLiteral("Produto ") + sku + QStringLiteral(" não integrado: ") + message);
}

// WordPress's error object: {"code", "message", "data"}.
QString messageOf(const JsonValue *error)
{
    const JsonValue *message = error ? error->member(QStringLiteral("message")) : nullptr;
    return message ? message->text() : QString();
}

// The items of one list answer in the order they were sent; a refused one
// carries an "error" object.
void logRefusedItems(const JsonValue &answer, const QString &list, const QStringList &skus)
{
    const JsonValue *items = answer.member(list);
    if (!items || !items->isArray())
        return;
    for (qsizetype i = 0; i < items->size() && i < skus.size(); ++i) {
        const JsonValue *error = items->at(i).member(QStringLiteral("error"));
        if (error)
            logRefusal(skus[i], messageOf(error));
    }
}

} // namespace

void ProductBatch::List::add(const QString &sku, const QString &text)
{
    if (!json.isEmpty())
        json += QStringLiteral(", ");
    json += text;
    skus << sku;
}

void ProductBatch::add(const QString &sku, const QString &json, bool update)
{
    (update ? m_update : m_create).add(sku, json);
}

void ProductBatch::send()
{
    status(QStringLiteral("Enviado ") + QString::number(m_begun) + QStringLiteral(" produtos..."));
    dm->rqsProductsBatch.setParam(QStringLiteral("body"),
        QStringLiteral("{ \"create\": [") + m_create.json + QStringLiteral("], \"update\": [")
            + m_update.json + QStringLiteral("]}"));
    dm->rqsProductsBatch.execute();
    logRefused();
    *this = ProductBatch();
}

void ProductBatch::logRefused() const
{
    const RestResponse &response = dm->rspProductImage;
    // The adapter has read it as JSON already; an empty answer holds nothing.
    const JsonValue answer
        = response.content().isEmpty() ? JsonValue() : JsonValue::parse(response.content());
    if (response.statusCode() >= 300) {
        QString message = messageOf(&answer);
        if (message.isEmpty())
            message = QStringLiteral("a loja respondeu com o código %1").arg(response.statusCode());
        for (const QStringList *skus : { &m_create.skus, &m_update.skus }) {
            for (const QString &sku : *skus)
                logRefusal(sku, message);
        }
        return;
    }
    logRefusedItems(answer, QStringLiteral("create"), m_create.skus);
    logRefusedItems(answer, QStringLiteral("update"), m_update.skus);
}
