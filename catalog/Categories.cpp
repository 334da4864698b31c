#include "catalog/Categories.h"

#include "catalog/CatalogTally.h"
#include "catalog/CategoryIndex.h"
#include "catalog/PushPlan.h"
#include "catalog/SettingParam.h"
#include "catalog/StoreId.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/convert/JsonText.h"
#include "exchange/erp/RowJson.h"

namespace {

const QString body = QStringLiteral("body");

int accepted()
{
    return dm->rspProductImage.statusCode() < 300 ? 1 : 0;
}

void remember(const QString &slug, const QString &digest)
{
    if (accepted())
        pushPlan().accepted(PushPlan::Kind::Category, slug, digest);
    else
        pushPlan().refused(PushPlan::Kind::Category, slug);
}

// Updates the category of that slug, or creates it and puts it in the index
// for the subgroups and products that need it. Nothing when the store has
// this very body already, under the same store id: a category deleted and
// made again in the store gets its body again.
void pushCategory(const QString &json, const QString &slug)
{
    const QString id = categoryId(slug);
    if (!id.isEmpty()
        && pushPlan().unchanged(PushPlan::Kind::Category, slug, bodyDigest(json, id))) {
        ++catalogTally().categoriesUnchanged;
        return;
    }
    // Only what is sent is named.
    status(QStringLiteral("Categoria ") + slug);
    if (!id.isEmpty()) {
        dm->rqsCategoriesUpdate.setParam(body, json);
        dm->rqsCategoriesUpdate.setResourceSuffix(storeIdPath(id));
        dm->rqsCategoriesUpdate.execute();
        catalogTally().categoriesUpdated += accepted();
        remember(slug, bodyDigest(json, id));
        return;
    }
    dm->rqsCategoriesCreate.setParam(body, json);
    dm->rqsCategoriesCreate.execute();
    catalogTally().categoriesCreated += accepted();
    addCreatedCategory();
    remember(slug, bodyDigest(json, categoryId(slug)));
}

} // namespace

void categories()
{
    status(QStringLiteral("Buscando as Categorias"));
    fetchCategoryIndex();

    FbQuery &grupo = dm->fdqgrupo;
    grupo.close();
    grupo.setParam(QStringLiteral("EMPRESA"), settingParam(QStringLiteral("empresa_id")));
    grupo.open();
    progressStart(grupo.recordCount(), QString());
    for (grupo.first(); !grupo.eof(); grupo.next()) {
        const QString slug = grupo.value(QStringLiteral("SLUG")).toText();
        progressInc(QString());
        pushCategory(rowDataSetToJsonText(grupo), slug);
        subcategories(slug);
    }
    progressFinish(QString());
}

void subcategories(const QString &grupoId)
{
    FbQuery &subGrupo = dm->fdqSubGrupo;
    subGrupo.close();
    subGrupo.setParam(QStringLiteral("EMPRESA"), settingParam(QStringLiteral("empresa_id")));
    subGrupo.setParam(QStringLiteral("GRUPO"), grupoId);
    subGrupo.open();
    for (subGrupo.first(); !subGrupo.eof(); subGrupo.next()) {
        // "parent" is the group's store id, "" while the group has no category.
        JsonValue json = rowDataSetToJson(subGrupo);
        json.insert(QStringLiteral("parent"), JsonValue::string(categoryId(grupoId)));
        pushCategory(jsonText(json), subGrupo.value(QStringLiteral("SLUG")).toText());
    }
    subGrupo.close();
}
