#include "catalog/CategoryIndex.h"

#include "data/Tdm.h"

#include <QStringList>
#include <QVector>

namespace {

constexpr int perPage = 100;

QStringList currentRow(const MemTable &table)
{
    QStringList values;
    for (const MemField &field : table.fields())
        values << table.text(field.name);
    return values;
}

void collectRows(MemTable &table, QVector<QStringList> &rows)
{
    for (table.first(); !table.eof(); table.next())
        rows << currentRow(table);
}

} // namespace

void fetchCategoryIndex()
{
    MemTable &table = dm->cdsCategories;
    QVector<QStringList> rows;
    for (int page = 1;; ++page) {
        dm->rqsCategories.setParam(QStringLiteral("page"), QString::number(page));
        dm->rqsCategories.execute();
        // An empty answer closes the table; the search says so later.
        if (!table.isOpen())
            return;
        const bool fullPage = table.recordCount() >= perPage;
        if (page == 1 && !fullPage)
            return; // the usual store: one page, already in the table
        collectRows(table, rows);
        if (!fullPage)
            break;
    }
    // Each answer replaced the table; put all pages back into it.
    table.emptyTable();
    for (const QStringList &row : rows)
        table.appendRow(row);
    table.first();
}

void addCreatedCategory()
{
    const MemTable &answer = dm->cdsProductImage;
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
    if (slug.isEmpty() || !table.locate(QStringLiteral("slug"), slug))
        return {};
    return table.text(QStringLiteral("id"));
}
