#include "catalog/Integrate.h"

#include "catalog/Categories.h"
#include "catalog/Products.h"
#include "config/Validate.h"
#include "data/Reporting.h"
#include "data/Tdm.h"

void integrate()
{
    validate();
    categories();
    produto();
    clear();
}

void clear()
{
    for (FbQuery *query :
        { &dm->fdqgrupo, &dm->fdqProduto, &dm->fdqProdutoCategoria, &dm->fdqProdutoImagem })
        query->close();
    for (MemTable *table : { &dm->cdsCategories, &dm->cdsProductsAux, &dm->cdsProductImage })
        table->close();
    dm->conection.close();
    progressFinish(QString());
}
