#pragma once

#include <QString>

class MemTable;

// Rebuilds the table from a JSON array text, one row per element; empty text
// leaves the table as it was. Throws Error for text that is not a JSON array.
void JsonToDataset(MemTable &aDataset, const QString &aJSON);

// The file's MD5 digest as 32 upper-case hex digits; Error when it can't be read.
QString MD5(const QString &FileName);

// The file's bytes in standard Base64 on one line, or "Error" for a missing or
// empty file or any failure to read it. Never throws.
QString Base64_Encoding(const QString &FileName);
