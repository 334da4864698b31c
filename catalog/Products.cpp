#include "catalog/Products.h"

#include "catalog/CategoryIndex.h"
#include "catalog/ObjectText.h"
#include "catalog/ProductBatch.h"
#include "catalog/ProductIndex.h"
#include "catalog/ProductPictures.h"
#include "catalog/SettingParam.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/erp/RowJson.h"

namespace {

QString categoryObject(const QString &slug)
{
    const QString id = categoryId(slug);
    return id.isEmpty() ? QString() : QStringLiteral("{\"id\" : ") + id + QLatin1Char('}');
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

JsonValue productRecord(const FbQuery &row)
{
    const JsonValue columns = rowDataSetToJson(row);
    JsonValue record = JsonValue::object();
    for (const QString &name : productMembers) {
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
        text.value(QStringLiteral("id"), storeId);
    return text.text();
}

void addProduct(const FbQuery &row, ProductBatch &batch)
{
    const QString sku = row.value(QStringLiteral("SKU")).toText();
    progressInc(QStringLiteral("Produto ") + sku);
    const QString images = productPictures(sku);
    const QString categories = categoryList(sku);
    MemTable &index = dm->cdsProducts;
    const bool update = index.locate(QStringLiteral("sku"), sku);
    const QString storeId = update ? index.text(QStringLiteral("id")) : QString();
    batch.add(sku, productJson(row, categories, images, storeId), update);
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

void logFailure(const QString &message)
{
    logLine(QStringLiteral("Produto não integrado: ") + message);
}

} // namespace

void produto()
{
    status(QStringLiteral("Buscando os Produtos"));
    AllProductWoo();
    fetchCategoryIndex();
    openProducts();

    FbQuery &products = dm->fdqProduto;
    progressStart(products.recordCount(), QString());
    ProductBatch batch;
    for (products.first(); !products.eof(); products.next()) {
        batch.begin();
        // One product's failure ends only that product; a failed batch call
        // keeps its lists, so the next product's call sends them again.
        try {
            addProduct(products, batch);
            if (batch.full())
                batch.send();
        } catch (const Error &e) {
            logFailure(e.message());
        } catch (const std::exception &e) {
            logFailure(QString::fromLocal8Bit(e.what()));
        }
    }
    batch.send();
    progressFinish(QString());
}
