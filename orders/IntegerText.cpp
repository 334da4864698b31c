/*
 * Parses decimal text with QString::toInt and throws Error when it does not convert.
 */
#include "orders/IntegerText.h"

#include "exchange/Error.h"

int integerFromText(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
