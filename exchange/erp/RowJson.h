#pragma once

#include "exchange/convert/JsonValue.h"

#include <QString>

class FbQuery;

// The current row of a query as a JSON object: one member per field in field
// order, named by the field name with A-Z lower-cased. Integers (32 and 64
// bits) give a number from their low 32 bits, floats a number ("12.5",
// "1E20"), booleans true or false, dates "yyyy-mm-dd" and timestamps
// "yyyy-mm-dd hh:nn:ss" (null: JSON null), exact decimals a string with a
// point and every digit ("10.5"); every other type gives a string with the
// field's text, null as "". A null
// boolean throws Error. The query's cursor does not move.
JsonValue rowDataSetToJson(const FbQuery &row);
// Its compact JSON text.
QString rowDataSetToJsonText(const FbQuery &row);
