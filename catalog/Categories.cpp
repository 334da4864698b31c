#include "catalog/Categories.h"

#include "catalog/CatalogTally.h"
#include "catalog/CategoryIndex.h"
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

// Updates the category of that slug, or creates it and puts it in the index
// for the subgroups and products that need it.
void pushCategory(const QString &json, const QString &slug)
{
    const QString id = categoryId(slug);
    if (!id.isEmpty()) {
        dm->rqsCategoriesUpdate.setParam(body, json);
        dm->rqsCategoriesUpdate.setResourceSuffix(storeIdPath(id));
        dm->rqsCategoriesUpdate.execute();
        catalogTally().categoriesUpdated += accepted();
        return;
    }
    dm->rqsCategoriesCreate.setParam(body, json);
    dm->rqsCategoriesCreate.execute();
    catalogTally().categoriesCreated += accepted();
    addCreatedCategory();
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
        progressInc(QStringLiteral("Categoria ") + slug);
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
