#include "catalog/Products.h"

#include "catalog/CatalogTally.h"
#include "catalog/CategoryIndex.h"
#include "catalog/ObjectText.h"
#include "catalog/ProductBatch.h"
#include "catalog/ProductPictures.h"
#include "catalog/PushPlan.h"
#include "catalog/SettingParam.h"
#include "catalog/StoreId.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/erp/RowJson.h"

namespace {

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
QString productJson(
    const FbQuery &row, const QString &categories, const QString &images, const QString &storeId)
{
    const JsonValue json = productRecord(row);
    ObjectText text(json);
    text.value(QStringLiteral("categories"), categories);
    text.member(QStringLiteral("images"),
        images.isEmpty() ? QString()
                         : QStringLiteral(", \"images\": [") + images + QLatin1Char(']'));
    if (!storeId.isEmpty())
        text.value(QStringLiteral("id"), storeIdJson(storeId));
    return text.text();
}

// The body is remembered without its images, which it carries only when a
// picture went up now, and with the store id apart, which a created product
// gets only from the store's answer; so that an unchanged product digests
// alike next run.
void addProduct(const FbQuery &row, const QString &sku, ProductBatch &batch)
{
    progressInc(QStringLiteral("Produto ") + sku);
    MemTable &index = dm->cdsProducts;
    const bool update = index.locate(QStringLiteral("sku"), sku);
    const QString storeId = update ? index.text(QStringLiteral("id")) : QString();
    const QString categories = categoryList(sku);
    const QString remembered = productJson(row, categories, QString(), QString());
    if (update
        && pushPlan().unchanged(PushPlan::Kind::Product, sku, bodyDigest(remembered, storeId))
        && !pictureChanged(sku)) {
        ++catalogTally().productsUnchanged;
        return;
    }
    batch.begin();
    const ProductPictureStep pictures = productPictures(sku, update);
    batch.add(sku, productJson(row, categories, pictures.images, storeId), update, pictures.kept,
        remembered);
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

} // namespace

void produto()
{
    status(QStringLiteral("Buscando os Produtos"));
    openProducts();

    FbQuery &products = dm->fdqProduto;
    progressStart(products.recordCount(), QString());
    ProductBatch batch;
    for (products.first(); !products.eof(); products.next()) {
        const QString sku = products.value(QStringLiteral("SKU")).toText();
        // One product's failure ends only that product, which goes again next run.
        try {
            addProduct(products, sku, batch);
        } catch (const Error &e) {
            logFailure(sku, e.message());
        } catch (const std::exception &e) {
            logFailure(sku, QString::fromLocal8Bit(e.what()));
        }
        if (!batch.full())
            continue;
        // A failed call has logged its products; the next ones go on.
        try {
            batch.send();
        } catch (const Error &) {
        }
    }
    batch.send();
    progressFinish(QString());
}
