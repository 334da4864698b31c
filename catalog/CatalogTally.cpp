#include "catalog/CatalogTally.h"

#include "data/RunDuration.h"

CatalogTally &catalogTally()
{
    static CatalogTally tally;
    return tally;
}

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
        .arg(runDurationText(milliseconds));
}
