/*
 * Reads an order amount from its JSON member when that is a number, otherwise from the field text,
 * strictly or leniently.
 */
#include "orders/StoreAmount.h"

#include "exchange/Error.h"
#include "exchange/convert/JsonValue.h"
#include "exchange/convert/NumberText.h"

#include <cmath>

namespace {

double jsonNumber(const QString &text, Reading reading)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Infinite and not-a-number values count as unreadable, like text that does not parse.
    if (ok && std::isfinite(value))
        return value;
    if (reading == Reading::Lenient)
        return 0;
    throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

} // namespace

double storeAmount(const JsonValue *member, const QString &fieldText, Reading reading)
{
    if (member && member->kind() == JsonValue::Kind::Number)
        return jsonNumber(member->text(), reading);
    return reading == Reading::Strict ? restStrToFloat(fieldText) : restStrToFloatOrZero(fieldText);
}
