#pragma once

#include "exchange/JsonValue.h"

#include <QString>

class FbQuery;
class MemTable;

// The current row of a query as a JSON object: one member per field in field
// order, named by the field name with A-Z lower-cased. Integers (32 and 64
// bits) give a number from their low 32 bits, floats a number ("12.5",
// "1E20"), booleans true or false, dates "yyyy-mm-dd" and timestamps
// "yyyy-mm-dd hh:nn:ss" (null: JSON null); every other type gives a string
// with the field's text, decimals with a comma ("10,5") and null as "". A null
// boolean throws Error. The query's cursor does not move.
JsonValue rowDataSetToJson(const FbQuery &row);
// Its compact JSON text.
QString rowDataSetToJsonText(const FbQuery &row);

// Rebuilds the table from a JSON array text, one row per element; empty text
// leaves the table as it was. Throws Error for text that is not a JSON array.
void JsonToDataset(MemTable &aDataset, const QString &aJSON);

// The file's MD5 digest as 32 upper-case hex digits; Error when it can't be read.
QString MD5(const QString &FileName);

// The file's bytes in standard Base64 on one line, or "Error" for a missing or
// empty file or any failure to read it. Never throws.
QString Base64_Encoding(const QString &FileName);
