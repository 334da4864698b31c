#include "catalog/ProductIndex.h"

#include "data/Tdm.h"

#include <QStringList>

namespace {

constexpr int perPage = 100;

// Copies the page's rows by field name.
void copyRows(MemTable &page, MemTable &index)
{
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
    MemTable &page = dm->cdsProductsAux;
    index.create();
    int number = 1;
    do {
        dm->rqsProducts.setParam(QStringLiteral("page"), QString::number(number++));
        dm->rqsProducts.execute();
        copyRows(page, index);
    } while (page.recordCount() >= perPage);
}
