#include "catalog/Products.h"

#include "catalog/CatalogTally.h"
#include "catalog/CategoryIndex.h"
#include "catalog/ObjectText.h"
#include "catalog/PictureUploads.h"
#include "catalog/ProductBatch.h"
#include "catalog/ProductPictures.h"
#include "catalog/PushPlan.h"
#include "catalog/SettingParam.h"
#include "catalog/StoreId.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/erp/RowJson.h"

#include <algorithm>
#include <deque>

namespace {

// How many products may be read while the first of them still waits for its
// pictures: enough to keep the lanes busy, few enough to hold their pictures.
constexpr std::size_t readAhead = 32;

QString categoryObject(const QString &slug)
{
    const QString id = categoryId(slug);
    return id.isEmpty() ? QString()
                        : QStringLiteral("{\"id\" : ") + storeIdJson(id) + QLatin1Char('}');
}

// "[{"id" : 15}, {"id" : 16}]": the group's category, or null when the store
// has none, then the subgroup's when the store has it.
QString categoryList(const QString &sku)
{
    FbQuery &row = dm->fdqProdutoCategoria;
    row.close();
    row.setParam(QStringLiteral("ID"), sku.toLongLong());
    row.open();
    const QString grupo = row.value(QStringLiteral("PRD_GRUPO")).toText();
    const QString subGrupo = row.value(QStringLiteral("PRD_SUBGRUPO")).toText();
    QString list = categoryObject(grupo);
    if (list.isEmpty())
        list = QStringLiteral("null");
    const QString sub = categoryObject(grupo + QLatin1Char('-') + subGrupo);
    if (!sub.isEmpty())
        list += QStringLiteral(", ") + sub;
    return QLatin1Char('[') + list + QLatin1Char(']');
}

// The record's fields in their declared order, which has the stock before
// the SKU, unlike the statement's columns.
const QStringList productMembers = { QStringLiteral("id"), QStringLiteral("name"),
    QStringLiteral("type"), QStringLiteral("regular_price"), QStringLiteral("description"),
    QStringLiteral("short_description"), QStringLiteral("weight"), QStringLiteral("status"),
    QStringLiteral("stock_quantity"), QStringLiteral("sku"), QStringLiteral("categories"),
    QStringLiteral("images") };

// The stock modes that give a stock; the store applies a stock only to a
// product that manages it, and a product made through the API does not.
bool managesStock()
{
    static const QStringList modes = { QStringLiteral("invetariado"), QStringLiteral("contabil"),
        QStringLiteral("invetariado_local"), QStringLiteral("contabil_local") };
    QString mode = dm->cdsSettings.text(QStringLiteral("type_stock"));
    // The statement compares fixed-length text, where trailing blanks do not count.
    while (mode.endsWith(u' '))
        mode.chop(1);
    return modes.contains(mode);
}

JsonValue productRecord(const FbQuery &row)
{
    const JsonValue columns = rowDataSetToJson(row);
    JsonValue record = JsonValue::object();
    for (const QString &name : productMembers) {
        if (name == QLatin1String("stock_quantity") && managesStock())
            record.insert(QStringLiteral("manage_stock"), JsonValue::boolean(true));
        if (const JsonValue *value = columns.member(name))
            record.insert(name, *value);
    }
    return record;
}

// The record's JSON with the category list, the image list (left out when no
// picture went up now) and, for an update, the store id as a bare number.
QString productJson(const JsonValue &record, const QString &categories, const QString &images,
    const QString &storeId)
{
    ObjectText text(record);
    text.value(QStringLiteral("categories"), categories);
    text.member(QStringLiteral("images"),
        images.isEmpty() ? QString()
                         : QStringLiteral(", \"images\": [") + images + QLatin1Char(']'));
    if (!storeId.isEmpty())
        text.value(QStringLiteral("id"), storeIdJson(storeId));
    return text.text();
}

// A product as read from the ERP, while its pictures may still be on their way.
struct ReadProduct {
    QString sku;
    QString storeId; // empty for a create
    bool update = false;
    bool unchanged = false; // nothing to send
    QString categories;
    JsonValue record;
    QString remembered; // the body as the push plan digests it
    QList<SentPicture> pictures;
    QString failure; // of the reading, reported in the product's turn
};

// The body is remembered without its images, which it carries only when a
// picture went up now, and with the store id apart, which a created product
// gets only from the store's answer; so that an unchanged product digests
// alike next run.
void readBody(const FbQuery &row, ReadProduct &product)
{
    product.categories = categoryList(product.sku);
    product.record = productRecord(row);
    product.remembered = productJson(product.record, product.categories, QString(), QString());
    product.unchanged = product.update
        && pushPlan().unchanged(
            PushPlan::Kind::Product, product.sku, bodyDigest(product.remembered, product.storeId))
        && !pictureChanged(product.sku);
}

ReadProduct readProduct(const FbQuery &row, PictureUploads &uploads)
{
    ReadProduct product;
    product.sku = row.value(QStringLiteral("SKU")).toText();
    MemTable &index = dm->cdsProducts;
    product.update = index.locate(QStringLiteral("sku"), product.sku);
    product.storeId = product.update ? index.text(QStringLiteral("id")) : QString();
    try {
        readBody(row, product);
        if (!product.unchanged)
            sendPictures(product.sku, product.update, uploads, product.pictures);
    } catch (const std::exception &e) {
        product.failure = errorText(e);
    }
    return product;
}

void addProduct(const ReadProduct &product, PictureUploads &uploads, ProductBatch &batch)
{
    progressInc(QStringLiteral("Produto ") + product.sku);
    const ProductPictureStep pictures = takePictures(product.pictures, uploads);
    if (!product.failure.isEmpty())
        throw Error(product.failure);
    batch.add(product.sku,
        productJson(product.record, product.categories, pictures.images, product.storeId),
        product.update, pictures.kept, product.remembered);
}

// The statement compares the stock mode as text of at most 17 characters, the
// longest mode; a longer value, which names no mode, would not bind.
QVariant stockMode()
{
    const QVariant mode = settingParam(QStringLiteral("type_stock"));
    return mode.toString().size() > 17 ? QVariant(QString()) : mode;
}

void openProducts()
{
    FbQuery &products = dm->fdqProduto;
    products.close();
    products.setParam(QStringLiteral("EMPRESA"), settingParam(QStringLiteral("empresa_id")));
    products.setParam(QStringLiteral("LOCAL"), settingParam(QStringLiteral("local_estoque_id")));
    products.setParam(QStringLiteral("MODO_ESTOQUE"), stockMode());
    products.open();
}

void logFailure(const QString &sku, const QString &message)
{
    logLine(QStringLiteral("Produto não integrado: ") + message);
    pushPlan().refused(PushPlan::Kind::Product, sku);
}

// Products are reported and batched in the ERP's order, each once its pictures
// are in, so the log and the batches read as if they went one by one.
void finishProduct(const ReadProduct &product, PictureUploads &uploads, ProductBatch &batch)
{
    // Only what is sent is named: the progress moves on without a word.
    if (product.unchanged) {
        progressInc(QString());
        ++catalogTally().productsUnchanged;
        return;
    }
    batch.begin();
    // One product's failure ends only that product, which goes again next run.
    try {
        addProduct(product, uploads, batch);
    } catch (const std::exception &e) {
        logFailure(product.sku, errorText(e));
    }
    if (!batch.full())
        return;
    // A failed call has logged its products; the next ones go on.
    try {
        batch.send();
    } catch (const Error &) {
    }
}

// Finishes the products in front whose pictures are in, and as many more as
// keep no more than `ahead` waiting.
void finishProducts(
    std::deque<ReadProduct> &read, std::size_t ahead, PictureUploads &uploads, ProductBatch &batch)
{
    const auto arrived = [&uploads](const ReadProduct &product) {
        return std::ranges::all_of(product.pictures,
            [&uploads](const SentPicture &picture) { return uploads.arrived(picture.ticket); });
    };
    while (!read.empty() && (read.size() > ahead || arrived(read.front()))) {
        finishProduct(read.front(), uploads, batch);
        read.pop_front();
    }
}

} // namespace

void produto()
{
    status(QStringLiteral("Buscando os Produtos"));
    openProducts();

    FbQuery &products = dm->fdqProduto;
    progressStart(products.recordCount(), QString());
    ProductBatch batch;
    PictureUploads uploads;
    std::deque<ReadProduct> read;
    for (products.first(); !products.eof(); products.next()) {
        read.push_back(readProduct(products, uploads));
        finishProducts(read, readAhead, uploads, batch);
    }
    finishProducts(read, 0, uploads, batch);
    batch.send();
    progressFinish(QString());
}
