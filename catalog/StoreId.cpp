#include "catalog/StoreId.h"

#include "exchange/convert/JsonText.h"

#include <QUrl>

namespace {

// Up to 18 digits always fit the store's 64-bit ids; no sign, no leading zero.
bool plainInteger(const QString &text)
{
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.front() == u'0'))
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString storeIdJson(const QString &id)
{
    return plainInteger(id) ? id : jsonQuoted(id);
}

QString storeIdPath(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
