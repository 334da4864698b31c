#pragma once

#include <QString>

// The store's categories in cdsCategories, searched by slug.

// Fetches every store category into cdsCategories, page by page; a list the
// store does not give whole ends the run (see walkStoreList).
void fetchCategoryIndex();

// Adds the category that the last create answered with (in cdsProductImage)
// to cdsCategories, so that it is found without fetching the list again.
// Nothing when the create failed.
void addCreatedCategory();

// The store id of the category with this slug; empty when there is none.
QString categoryId(const QString &slug);
