#pragma once

#include <QString>

// Readings of store amounts ("12.50", "1,234.56") and number texts in the
// workstation's notation, whose decimal separator is the comma. The comma is
// fixed here rather than taken from the machine's locale, so a workstation set
// otherwise reads store amounts the same way.

// Drops every ",", turns every "." into ",", then reads the comma notation.
// Throws Error "'<rewritten text>' is not a valid floating point value".
double restStrToFloat(const QString &value);
// Drops the first "," and turns the first "." into ","; 0 for empty or
// unreadable text. Never throws.
double restStrToFloatOrZero(const QString &value);
// The ASCII digits of s, up to its first NUL character.
QString GetStrNumber(const QString &s);

// The shortest general form with up to 15 significant digits, no grouping:
// 17, 12,5 (12.5 with a comma separator), 1E20, 1,5E-7.
QString floatToText(double value, QChar decimalSeparator);
