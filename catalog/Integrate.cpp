#include "catalog/Integrate.h"

#include "catalog/CatalogTally.h"
#include "catalog/Categories.h"
#include "catalog/ProductIndex.h"
#include "catalog/Products.h"
#include "catalog/PushPlan.h"
#include "config/Validate.h"
#include "data/Reporting.h"
#include "data/Tdm.h"

#include <QElapsedTimer>

#include <atomic>

namespace {

std::atomic<bool> fullPushRequested { false };

void push(bool fullPush)
{
    validate();
    pushPlan().begin(fullPush);
    // Both indexes are read whole before anything is sent: a list the store
    // gives only in part would have the push create again what it already has.
    AllProductWoo();
    categories();
    produto();
    clear();
    pushPlan().complete();
}

void summarize(const QElapsedTimer &clock)
{
    pushPlan().end();
    logLine(catalogSummary(catalogTally(), clock.elapsed()));
}

} // namespace

void integrate()
{
    QElapsedTimer clock;
    clock.start();
    catalogTally() = CatalogTally();
    const bool fullPush = fullPushRequested.exchange(false);
    try {
        push(fullPush);
    } catch (...) {
        summarize(clock);
        throw;
    }
    summarize(clock);
}

void requestFullPush()
{
    fullPushRequested = true;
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
