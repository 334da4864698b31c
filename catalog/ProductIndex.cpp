/*
 * Creates cdsProducts empty, then walks the store's product list and copies each page's rows into
 * it.
 */
#include "catalog/ProductIndex.h"

#include "catalog/StoreListWalk.h"
#include "data/Tdm.h"

#include <QStringList>

namespace {

// Copies the page's rows by field name.
void copyRows(MemTable &page, MemTable &index)
{
    // Only the index's own fields are copied, each looked up by name in the page; other page
    // columns are dropped.
    const QVector<MemField> &fields = index.fields();
    QStringList values;
    for (page.first(); !page.eof(); page.next()) {
        values.clear();
        for (const MemField &field : fields)
            values << page.text(field.name);
        index.appendRow(values);
    }
}

} // namespace

void AllProductWoo()
{
    MemTable &index = dm->cdsProducts;
    index.create();
    walkStoreList(dm->rqsProducts, dm->cdsProductsAux, QStringLiteral("produtos"),
        [&](MemTable &page) { copyRows(page, index); });
}
