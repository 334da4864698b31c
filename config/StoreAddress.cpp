/*
 * Cuts a configured address back to the site address, at the first "/wp-json" that forms a whole
 * path segment after the scheme's "//".
 */
#include "config/StoreAddress.h"

QString storeSiteAddress(const QString &apiBase)
{
    const QString marker = QStringLiteral("/wp-json");
    const qsizetype pathStart = apiBase.indexOf(QStringLiteral("//"));
    qsizetype at = apiBase.indexOf(marker, pathStart < 0 ? 0 : pathStart + 2, Qt::CaseInsensitive);
    while (at >= 0) {
        const qsizetype after = at + marker.size();
        if (after == apiBase.size() || apiBase[after] == u'/' || apiBase[after] == u'?')
            return apiBase.left(at);
        at = apiBase.indexOf(marker, after, Qt::CaseInsensitive);
    }
    return apiBase;
}
