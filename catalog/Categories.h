#pragma once

#include <QString>

// Makes the store's categories follow the company's product groups and
// subgroups: each group a top-level category with the slug "<group>", each
// subgroup a category with the slug "<group>-<subgroup>" under its group's.
// Existing categories are updated, missing ones created; none is deleted.
void categories();

// The subgroups of the group whose slug is grupoId.
void subcategories(const QString &grupoId);
