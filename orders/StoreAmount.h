#pragma once

#include <QString>

class JsonValue;

enum class Reading { Strict, Lenient };

// An amount of a fetched order as the store sent it. The order tables hold a
// JSON number in the workstation's notation ("1,5" for 1.5), which the
// readings of store text would take for 15; so a JSON number is read by its
// own value. Anything else (the store's texts, "12.50") is the text of its
// table field read strictly (restStrToFloat: Error when unreadable) or
// leniently (restStrToFloatOrZero: 0).
double storeAmount(const JsonValue *member, const QString &fieldText, Reading reading);
