#include "catalog/CatalogTally.h"

CatalogTally &catalogTally()
{
    static CatalogTally tally;
    return tally;
}

namespace {

QString duration(qint64 milliseconds)
{
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString catalogSummary(const CatalogTally &tally, qint64 milliseconds)
{
    const int sent = tally.productsCreated + tally.productsUpdated + tally.productsRefused;
    return QStringLiteral(
        "Resumo: %1 produtos enviados (%2 criados, %3 atualizados, %4 recusados), "
        "%5 imagens enviadas, %6 categorias criadas, %7 atualizadas, em %8.")
        .arg(sent)
        .arg(tally.productsCreated)
        .arg(tally.productsUpdated)
        .arg(tally.productsRefused)
        .arg(tally.pictures)
        .arg(tally.categoriesCreated)
        .arg(tally.categoriesUpdated)
        .arg(duration(milliseconds));
}
