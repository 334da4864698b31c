#include "catalog/Integrate.h"

#include "catalog/CatalogTally.h"
#include "catalog/Categories.h"
#include "catalog/ProductIndex.h"
#include "catalog/Products.h"
#include "config/Validate.h"
#include "data/Reporting.h"
#include "data/Tdm.h"

#include <QElapsedTimer>

namespace {

void push()
{
    validate();
    // Both indexes are read whole before anything is sent: a list the store
    // gives only in part would have the push create again what it already has.
    AllProductWoo();
    categories();
    produto();
    clear();
}

} // namespace

void integrate()
{
    QElapsedTimer clock;
    clock.start();
    catalogTally() = CatalogTally();
    try {
        push();
    } catch (...) {
        logLine(catalogSummary(catalogTally(), clock.elapsed()));
        throw;
    }
    logLine(catalogSummary(catalogTally(), clock.elapsed()));
}

void clear()
{
    for (FbQuery *query :
        { &dm->fdqgrupo, &dm->fdqProduto, &dm->fdqProdutoCategoria, &dm->fdqProdutoImagem })
        query->close();
    for (MemTable *table : { &dm->cdsCategories, &dm->cdsProductsAux, &dm->cdsProductImage })
        table->close();
    dm->conection.close();
    dm->restClient.endRun();
    progressFinish(QString());
}
