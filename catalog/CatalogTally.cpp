/*
 * Keeps one tally per process for the catalog run in progress and turns it into the run's closing
 * summary line, with the elapsed time written by runDurationText.
 */
#include "catalog/CatalogTally.h"

#include "data/RunDuration.h"

CatalogTally &catalogTally()
{
    // A function-local static, made on first use; every call returns this same object, and
    // integrate resets it at the start of each run.
    static CatalogTally tally;
    return tally;
}

QString catalogSummary(const CatalogTally &tally, qint64 milliseconds)
{
    // Unchanged products are not counted as sent. For example, 10 created + 108 updated + 2
    // refused gives 120.
    const int sent = tally.productsCreated + tally.productsUpdated + tally.productsRefused;
    return QStringLiteral(
        "Resumo: %1 produtos enviados (%2 criados, %3 atualizados, %4 recusados), "
        "%5 sem alteração, %6 imagens enviadas, %7 categorias criadas, %8 atualizadas, "
        "%9 sem alteração, em %10.")
        .arg(sent)
        .arg(tally.productsCreated)
        .arg(tally.productsUpdated)
        .arg(tally.productsRefused)
        .arg(tally.productsUnchanged)
        .arg(tally.pictures)
        .arg(tally.categoriesCreated)
        .arg(tally.categoriesUpdated)
        .arg(tally.categoriesUnchanged)
        .arg(runDurationText(milliseconds));
}
