#pragma once

#include "exchange/convert/JsonValue.h"

#include <QString>

// The compact JSON text form used for every JSON text the system writes: no
// blanks or line breaks, numbers as written, and inside strings the escapes
// \" \\ \/ \b \f \n \r \t, the other control characters (U+0000 to U+001F) as
// \u00XX; every other character, non-ASCII and DEL included, goes out unchanged.
QString jsonText(const JsonValue &value);
void appendJsonText(QString &out, const JsonValue &value);

// A string in quotes with the escapes above.
QString jsonQuoted(const QString &text);
