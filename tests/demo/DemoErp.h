#pragma once

#include <QString>

// Creates the demo ERP database at path (replacing a file there): the ERP
// schema, a small shop (company 1) and a picture for every web product.
// Drawing the pictures needs a QGuiApplication.
void createDemoErp(const QString &path);
