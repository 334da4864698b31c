#pragma once

#include "exchange/convert/JsonValue.h"
#include "exchange/convert/MemTable.h"

#include <QString>

// Rebuilds a table from a store answer: re-created with its declared fields
// (members of other names are dropped), one row per element of an array or
// one row for an object, cursor on the first row.
void jsonToRows(MemTable &table, const JsonValue &value);

// The same from the answer's content. Empty content closes the table and
// clears its field list. Content that is not JSON throws Error before the
// table is touched.
void answerToRows(MemTable &table, const QString &content);

// What a member's value reads as in a text field: a string's text; a number
// in the workstation's notation ("17", "12,5", "1E20"; an integer longer than
// 11 characters keeps its digits); "True" or "False"; an object or array as
// its compact JSON text; "" for null.
QString jsonFieldText(const JsonValue &value);
