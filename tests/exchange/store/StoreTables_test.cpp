/*
 * Checks the table factories from StoreTables: each table's name, declared field count, first and
 * last field, unique names and open state. It also checks that the products table declares the
 * same fields in the same order as its auxiliary table, and the field widths of the two order
 * tables.
 */
#include "exchange/store/StoreTables.h"

#include <gtest/gtest.h>

namespace {

// Keeps declaration order, so two field lists compare equal only if their names and order match.
QStringList names(const QVector<MemField> &fields)
{
    QStringList list;
    for (const MemField &f : fields)
        list << f.name;
    return list;
}

TEST(StoreTables, DeclaredFieldsAndStartingState)
{
    // Field lists are checked only by count, ends and uniqueness, not field by field.
    const struct {
        MemTable table;
        const char *name;
        int fieldCount;
        const char *firstField;
        const char *lastField;
        bool open;
    } cases[] = {
        { cdsCategoriesTable(), "cdsCategories", 10, "id", "_links", true },
        { cdsProductsAuxTable(), "cdsProductsAux", 66, "id", "_links", true },
        { cdsProductsTable(), "cdsProducts", 66, "id", "_links", true },
        { cdsProductImageTable(), "cdsProductImage", 28, "id", "_links", true },
        { cdsOrderTable(), "cdsOrder", 43, "id", "_links", true },
        { cdsOrderItensTable(), "cdsOrderItens", 54, "id", "_links", false },
        { cdsBillingTable(), "cdsBilling", 11, "first_name", "phone", false },
    };
    for (const auto &c : cases) {
        QStringList fields = names(c.table.declaredFields());
        EXPECT_EQ(c.table.name(), QLatin1String(c.name));
        EXPECT_EQ(fields.size(), c.fieldCount) << c.name;
        EXPECT_EQ(fields.first(), QLatin1String(c.firstField)) << c.name;
        EXPECT_EQ(fields.last(), QLatin1String(c.lastField)) << c.name;
        // removeDuplicates returns how many entries it dropped, so 0 means every declared name is
        // unique.
        EXPECT_EQ(fields.removeDuplicates(), 0) << c.name;
        EXPECT_EQ(c.table.isOpen(), c.open) << c.name;
        // Row count is asserted only for tables that start open.
        if (c.open) {
            EXPECT_EQ(c.table.recordCount(), 0) << c.name;
        }
    }
}

TEST(StoreTables, ProductIndexCopiesTheAuxiliaryTableByName)
{
    EXPECT_EQ(
        names(cdsProductsTable().declaredFields()), names(cdsProductsAuxTable().declaredFields()));
}

TEST(StoreTables, OnlyTheOrdersNestedJsonFieldsAreWide)
{
    const MemTable orders = cdsOrderTable();
    for (const MemField &f : orders.declaredFields()) {
        // Only billing and line_items are 20000 wide; every other order field, and every
        // order-item field, is 255.
        const bool wide
            = f.name == QLatin1String("billing") || f.name == QLatin1String("line_items");
        EXPECT_EQ(f.width, wide ? 20000 : 255) << f.name.toStdString();
    }
    const MemTable items = cdsOrderItensTable();
    for (const MemField &f : items.declaredFields())
        EXPECT_EQ(f.width, 255) << f.name.toStdString();
}

} // namespace
