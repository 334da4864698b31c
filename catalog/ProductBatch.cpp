#include "catalog/ProductBatch.h"

#include "catalog/CatalogTally.h"
#include "catalog/PushPlan.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/convert/JsonValue.h"

#include <utility>

namespace {

void logRefusal(const QString &sku, const QString &message)
{
    logLine(QStringLiteral("Produto ") + sku + QStringLiteral(" não integrado: ") + message);
    ++catalogTally().productsRefused;
    pushPlan().refused(PushPlan::Kind::Product, sku);
}

// WordPress's error object: {"code", "message", "data"}.
QString messageOf(const JsonValue *error)
{
    const JsonValue *message = error ? error->member(QStringLiteral("message")) : nullptr;
    return message ? message->text() : QString();
}

// A copy that cannot be written only costs the upload again next run.
void keep(const QString &sku, const QList<KeptPicture> &pictures)
{
    for (const KeptPicture &picture : pictures) {
        try {
            picture.write();
        } catch (const Error &e) {
            logLine(QStringLiteral("Produto ") + sku + QStringLiteral(": ") + e.message()
                + QStringLiteral(" A imagem será enviada de novo na próxima integração."));
        }
    }
}

// What the store made of one batch reaches the push plan's file at once and
// together, however the batch ends.
struct RememberedBatch {
    RememberedBatch() { pushPlan().beginBatch(); }
    ~RememberedBatch() { pushPlan().endBatch(); }
    RememberedBatch(const RememberedBatch &) = delete;
    RememberedBatch &operator=(const RememberedBatch &) = delete;
};

} // namespace

void ProductBatch::List::add(
    const QString &sku, const QString &text, const QList<KeptPicture> &kept, const QString &body)
{
    if (!json.isEmpty())
        json += QStringLiteral(", ");
    json += text;
    skus << sku;
    pictures << kept;
    remembered << body;
}

void ProductBatch::add(const QString &sku, const QString &json, bool update,
    const QList<KeptPicture> &pictures, const QString &remembered)
{
    (update ? m_update : m_create).add(sku, json, pictures, remembered);
}

void ProductBatch::send()
{
    if (m_create.skus.isEmpty() && m_update.skus.isEmpty()) {
        *this = ProductBatch();
        return;
    }
    status(QStringLiteral("Enviado ") + QString::number(m_begun) + QStringLiteral(" produtos..."));
    dm->rqsProductsBatch.setParam(QStringLiteral("body"),
        QStringLiteral("{ \"create\": [") + m_create.json + QStringLiteral("], \"update\": [")
            + m_update.json + QStringLiteral("]}"));
    // Kept lists would go out again with every later product.
    const ProductBatch sent = std::exchange(*this, ProductBatch());
    try {
        dm->rqsProductsBatch.execute();
    } catch (const Error &e) {
        const RememberedBatch remembered;
        sent.refuseAll(e.message());
        throw;
    }
    const RememberedBatch remembered;
    sent.settleAnswer();
}

void ProductBatch::refuseAll(const QString &message) const
{
    for (const List *list : { &m_create, &m_update }) {
        for (const QString &sku : list->skus)
            logRefusal(sku, message);
    }
}

void ProductBatch::settleAnswer() const
{
    const RestResponse &response = dm->rspProductImage;
    // The adapter has read it as JSON already; an empty answer holds nothing.
    const JsonValue answer
        = response.content().isEmpty() ? JsonValue() : JsonValue::parse(response.content());
    if (response.statusCode() >= 300) {
        QString message = messageOf(&answer);
        if (message.isEmpty())
            message = QStringLiteral("a loja respondeu com o código %1").arg(response.statusCode());
        refuseAll(message);
        return;
    }
    settle(answer, QStringLiteral("create"), m_create, catalogTally().productsCreated);
    settle(answer, QStringLiteral("update"), m_update, catalogTally().productsUpdated);
}

// The items of one list answer in the order they were sent; a refused one
// carries an "error" object. Only an accepted product's pictures are kept, so
// a refused one gets its picture uploaded again next run.
void ProductBatch::settle(
    const JsonValue &answer, const QString &name, const List &list, int &accepted) const
{
    const JsonValue *items = answer.isObject() ? answer.member(name) : nullptr;
    const qsizetype answered = items && items->isArray() ? items->size() : 0;
    for (qsizetype i = 0; i < list.skus.size(); ++i) {
        if (i >= answered) {
            logRefusal(list.skus[i], QStringLiteral("a loja não respondeu por este produto"));
            continue;
        }
        const JsonValue &item = items->at(i);
        const JsonValue *error = item.member(QStringLiteral("error"));
        if (error) {
            logRefusal(list.skus[i], messageOf(error));
            continue;
        }
        ++accepted;
        keep(list.skus[i], list.pictures[i]);
        const JsonValue *id = item.member(QStringLiteral("id"));
        pushPlan().accepted(PushPlan::Kind::Product, list.skus[i],
            bodyDigest(list.remembered[i], id ? id->text() : QString()));
    }
}
