/*
 * Imports one store order into the ERP in a single transaction, then moves it to on-hold in the
 * store. importOrder opens the transaction and calls writeOrder, which loads the items, resolves
 * the buyer, writes the header, checks for a rival import and writes the items. A failure rolls
 * back and is handled by its exception type. Outcomes go into the run summary before putOnHold,
 * and orderStep marks points a hook may use.
 */
#include "orders/OrderImport.h"

#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/convert/JsonRows.h"
#include "exchange/convert/JsonValue.h"
#include "orders/Cliente.h"
#include "orders/ImportedOrder.h"
#include "orders/IntegerText.h"
#include "orders/MoneyCheck.h"
#include "orders/OrderRequests.h"
#include "orders/OrderSteps.h"
#include "orders/Pedido.h"
#include "orders/PedidoItem.h"
#include "orders/Rateio.h"
#include "orders/RunSummary.h"
#include "orders/StoreAmount.h"

namespace {

const JsonValue *memberOf(const JsonValue *object, const QString &name)
{
    // A null pointer or a non-object value gives nullptr, so chained lookups need no checks of
    // their own.
    return object && object->isObject() ? object->member(name) : nullptr;
}

// From the parsed answer, not from the table's text fields, which cut a long
// order's line items. An order without line items (missing or null) gets an
// empty table, never the previous order's rows.
void loadItems(const JsonValue &order)
{
    const JsonValue *lines = memberOf(&order, QStringLiteral("line_items"));
    jsonToRows(dm->cdsOrderItens, lines && lines->isArray() ? *lines : JsonValue::array());
}

QString billing(const QString &field)
{
    return dm->cdsBilling.text(field);
}

QString customerOfOrder(const JsonValue &order)
{
    const JsonValue *block = memberOf(&order, QStringLiteral("billing"));
    // A missing or non-object billing block loads an empty array, so the previous order's billing
    // row is not reused.
    jsonToRows(dm->cdsBilling, block && block->isObject() ? *block : JsonValue::array());
    dm->cdsBilling.first();
    // The name is the first and last names joined by a space, and the address is both lines joined
    // by ", "; city and state are passed, but GetCliente does not keep them.
    return GetCliente(
        billing(QStringLiteral("first_name")) + u' ' + billing(QStringLiteral("last_name")),
        billing(QStringLiteral("address_1")) + QStringLiteral(", ")
            + billing(QStringLiteral("address_2")),
        billing(QStringLiteral("city")), billing(QStringLiteral("state")),
        billing(QStringLiteral("postcode")), billing(QStringLiteral("email")),
        billing(QStringLiteral("phone")));
}

double orderAmount(const JsonValue &order, const QString &field, Reading reading)
{
    return storeAmount(memberOf(&order, field), dm->cdsOrder.text(field), reading);
}

// Each failed item is logged and counted; an order none of whose items could
// be written never reaches the ERP.
void insertItems(const QString &pedidoId, const JsonValue &order, double frete, double total,
    OrderResult &result)
{
    const JsonValue *lines = memberOf(&order, QStringLiteral("line_items"));
    MemTable &items = dm->cdsOrderItens;
    int index = 0;
    // index follows the table's row, and loadItems built those rows from this same line_items
    // array. So lines is non-null whenever there is a row, and each row meets its own element.
    for (items.first(); !items.eof(); items.next(), ++index) {
        const JsonValue *line = &lines->at(index);
        const double quantidade = storeAmount(memberOf(line, QStringLiteral("quantity")),
            items.text(QStringLiteral("quantity")), Reading::Strict);
        const double lineTotal = storeAmount(memberOf(line, QStringLiteral("total")),
            items.text(QStringLiteral("total")), Reading::Strict);
        if (!InseriItem(pedidoId, items.text(QStringLiteral("sku")), {}, {}, {}, {}, {}, quantidade,
                lineTotal, 0, 0, frete, total, QStringLiteral("N"), {}))
            ++result.itemFailures;
        orderStep(OrderStep::ItemDone);
    }
    // Three items with three failures throw; an order with no items leaves index at 0 and is
    // written with its header alone.
    if (index > 0 && result.itemFailures == index)
        throw Error(QStringLiteral("nenhum item pôde ser gravado"));
}

// Everything of the order inside its transaction; the header's key.
int writeOrder(const QString &id, const JsonValue &order, OrderResult &result)
{
    loadItems(order);
    const QString clientId = customerOfOrder(order);
    orderStep(OrderStep::CustomerDone);
    // The lenient amounts go to the items, the strict ones to the header.
    const double frete = orderAmount(order, QStringLiteral("shipping_total"), Reading::Lenient);
    const double total = orderAmount(order, QStringLiteral("total"), Reading::Lenient);
    const double headerTotal = orderAmount(order, QStringLiteral("total"), Reading::Strict);
    const double headerFrete
        = orderAmount(order, QStringLiteral("shipping_total"), Reading::Strict);

    const QString pedidoId = AddPedido(
        id, {}, {}, headerTotal, dm->cdsOrderItens.recordCount(), headerFrete, clientId);
    // AddPedido returns the header key as text; a non-numeric key throws Error and the order rolls
    // back.
    const int key = integerFromText(pedidoId);
    // The header's key allocation holds the counter row until this order
    // ends: an integrator that imported it meanwhile has committed by now.
    if (pedidoImportadoPorOutro(id, key))
        throw PedidoJaImportado(id);
    insertItems(pedidoId, order, frete, total, result);
    // The fee correction runs only for a shipping amount above zero.
    if (frete > 0)
        CorrigeRateio(key);
    return key;
}

// False when the connection is gone: the order's transaction went with it.
bool rolledBack()
{
    if (!dm->conection.connected())
        return false;
    try {
        dm->conection.rollback();
        return true;
    } catch (const Error &) {
        return false;
    }
}

Error connectionLost(const QString &id, const Error &cause)
{
    return Error(QStringLiteral("A conexão com o ERP caiu durante o pedido %1; nada dele ficou "
                                "gravado e ele será importado na próxima verificação. (%2)")
                     .arg(id, cause.message()));
}

// Counted first: an order in the ERP counts even when its status change fails.
void onHold(const QString &id, OrderResult result, OrderOutcome outcome, RunSummary &summary)
{
    // result is a copy, so setting its outcome leaves the caller's result unchanged.
    result.outcome = outcome;
    summary.add(result);
    putOnHold(id);
}

} // namespace

void importOrder(
    const QString &id, const JsonValue &order, bool alreadyImported, RunSummary &summary)
{
    orderStep(OrderStep::OrderStart);
    OrderResult result;
    // An order already found in the ERP opens no transaction and only has its store status
    // changed.
    if (alreadyImported) {
        logLine(PedidoJaImportado(id).message());
        onHold(id, result, OrderOutcome::AlreadyImported, summary);
        return;
    }
    dm->conection.startTransaction();
    int key = 0;
    try {
        key = writeOrder(id, order, result);
        orderStep(OrderStep::BeforeCommit);
        dm->conection.commit();
    } catch (const PedidoJaImportado &e) {
        if (!rolledBack())
            throw connectionLost(id, e);
        logLine(e.message());
        onHold(id, result, OrderOutcome::AlreadyImported, summary);
        return;
    } catch (const Error &e) {
        if (!rolledBack())
            throw connectionLost(id, e);
        logLine(QStringLiteral("Pedido %1 não importado: %2").arg(id, e.message().simplified()));
        // result keeps its NotImported outcome and the item failures counted before the error.
        summary.add(result);
        return;
    } catch (...) {
        // Any other exception rolls back and propagates to the caller unchanged.
        dm->conection.rollbackQuietly();
        throw;
    }
    orderStep(OrderStep::Committed);
    // The check reads committed rows, so it runs only after commit, against the lenient store
    // total.
    checkOrderMoney(id, key, orderAmount(order, QStringLiteral("total"), Reading::Lenient));
    onHold(id, result, OrderOutcome::Imported, summary);
}
