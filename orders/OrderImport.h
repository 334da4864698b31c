#pragma once

#include <QString>

class JsonValue;
class RunSummary;

// Imports the current row of dm's cdsOrder, whose element of the store's
// answer is `order`, in one ERP transaction: customer, header, items and fee
// correction. Any error of the order (or all its items failing) rolls it all
// back, logs "Pedido N não importado: " and the message and leaves it open
// in the store. Once committed, the order's amounts are checked and it is put
// on hold. `alreadyImported` (or another integrator committing it first)
// only changes its status. The outcome goes into `summary` before the status
// change. Throws Error when the ERP connection is lost (the order is then
// rolled back) or the status change fails to reach the store.
void importOrder(
    const QString &id, const JsonValue &order, bool alreadyImported, RunSummary &summary);
