#pragma once

#include "exchange/convert/MemTable.h"

// The store-side tables with their declared fields, in the order the store's
// answers list them. Each is made as the program starts with it: open and
// empty, except cdsOrderItens and cdsBilling, which stay closed until their
// first conversion creates them.
MemTable cdsCategoriesTable();
// cdsProductsAux, filled by each page of products, and cdsProducts, the index
// copied from it field by field: the same fields in the same order.
MemTable cdsProductsAuxTable();
MemTable cdsProductsTable();
MemTable cdsProductImageTable();
// billing and line_items hold whole JSON texts, hence their width.
MemTable cdsOrderTable();
MemTable cdsOrderItensTable();
MemTable cdsBillingTable();
