/*
 * Mirrors the store's category list in cdsCategories so that a slug leads to its store id.
 * fetchCategoryIndex fills the table whole before a push, addCreatedCategory appends each category
 * the push creates, and categoryId looks one up by slug.
 */
#include "catalog/CategoryIndex.h"

#include "catalog/StoreListWalk.h"
#include "data/Tdm.h"

#include <QStringList>
#include <QVector>

namespace {

// Copies the text of every field of the current row, in the table's field order, so that appendRow
// can rebuild the row later.
QStringList currentRow(const MemTable &table)
{
    QStringList values;
    for (const MemField &field : table.fields())
        values << table.text(field.name);
    return values;
}

} // namespace

void fetchCategoryIndex()
{
    MemTable &table = dm->cdsCategories;
    QVector<QStringList> rows;
    walkStoreList(dm->rqsCategories, table, QStringLiteral("categorias"), [&](MemTable &page) {
        for (page.first(); !page.eof(); page.next())
            rows << currentRow(page);
    });
    // Each answer replaced the table; put all pages back into it.
    table.emptyTable();
    for (const QStringList &row : rows)
        table.appendRow(row);
    table.first();
}

void addCreatedCategory()
{
    const MemTable &answer = dm->cdsProductImage;
    // A create counts only when its status is below 300 and the answer table is open and holds an
    // id; otherwise nothing is added.
    if (dm->rspProductImage.statusCode() >= 300 || !answer.isOpen()
        || answer.text(QStringLiteral("id")).isEmpty())
        return;
    MemTable &table = dm->cdsCategories;
    table.append();
    table.setText(QStringLiteral("id"), answer.text(QStringLiteral("id")));
    table.setText(QStringLiteral("slug"), answer.text(QStringLiteral("slug")));
    table.post();
}

QString categoryId(const QString &slug)
{
    MemTable &table = dm->cdsCategories;
    // An empty slug is never searched for and gives empty, as an unknown slug does.
    if (slug.isEmpty() || !table.locate(QStringLiteral("slug"), slug))
        return {};
    return table.text(QStringLiteral("id"));
}
