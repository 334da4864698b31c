#include "orders/Orders.h"

#include "catalog/Integrate.h"
#include "config/Validate.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "orders/ImportedOrder.h"
#include "orders/OrderImport.h"
#include "orders/OrderRequests.h"
#include "orders/RunSummary.h"

#include <QSet>

namespace {

constexpr int fullPage = 100;

// The page's orders not yet handled in this run, in page order. Those already
// handled are back because their status change failed; the next run tries
// them again.
QStringList newOrders(MemTable &page, const QSet<QString> &handled)
{
    QStringList ids;
    for (page.first(); !page.eof(); page.next()) {
        const QString id = page.text(QStringLiteral("id"));
        if (id.isEmpty())
            throw Error(QStringLiteral("A loja mandou um pedido sem número (id); a verificação "
                                       "parou sem alterá-lo."));
        if (!handled.contains(id))
            ids << id;
    }
    return ids;
}

// Whether the page held any order not handled before.
bool importPage(QSet<QString> &handled, RunSummary &summary)
{
    const JsonValue orders = fetchOpenOrders();
    MemTable &page = dm->cdsOrder;
    progressStart(page.recordCount(), QString());
    const QStringList ids = newOrders(page, handled);
    const QSet<QString> imported = pedidosJaImportados(ids);
    int index = 0;
    for (page.first(); !page.eof(); page.next(), ++index) {
        const QString id = page.text(QStringLiteral("id"));
        if (handled.contains(id))
            continue;
        handled.insert(id);
        progressInc(QStringLiteral("Pedido ") + id);
        importOrder(id, orders.at(index), imported.contains(id), summary);
    }
    return !ids.isEmpty();
}

} // namespace

void Orders()
{
    validate();
    QSet<QString> handled;
    RunSummary summary;
    try {
        // A full page may hide more open orders. A page with nothing new
        // holds only orders whose status change failed, and fetching again
        // would bring them back for ever.
        for (;;) {
            const bool handledNew = importPage(handled, summary);
            if (!handledNew || dm->cdsOrder.recordCount() < fullPage)
                break;
        }
    } catch (...) {
        // What got in before the run broke off.
        logLine(summary.line());
        throw;
    }
    clear();
    logLine(summary.line());
}
