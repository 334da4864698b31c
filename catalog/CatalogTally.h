#pragma once

#include <QString>

// What one catalog run did in the store, for its closing summary line.
struct CatalogTally {
    int productsCreated = 0;
    int productsUpdated = 0;
    int productsRefused = 0;
    int productsUnchanged = 0; // left out: the store has them as they are
    int pictures = 0;
    int categoriesCreated = 0;
    int categoriesUpdated = 0;
    int categoriesUnchanged = 0;
};

// The tally of the catalog run in progress; runs never overlap.
CatalogTally &catalogTally();

// "Resumo: 120 produtos enviados (10 criados, 108 atualizados, 2 recusados),
// 9880 sem alteração, 15 imagens enviadas, 3 categorias criadas, 47 atualizadas,
// 250 sem alteração, em 2 min 05 s."
QString catalogSummary(const CatalogTally &tally, qint64 milliseconds);
