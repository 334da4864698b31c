#pragma once

#include <QString>

// A whole number in decimal text, as the ERP keys travel between the order
// steps. Throws Error "'<text>' is not a valid integer value" otherwise (the
// empty text included).
int integerFromText(const QString &text);
