#include "orders/Orders.h"

#include "catalog/Integrate.h"
#include "config/Validate.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/convert/uUtil.h"
#include "orders/Cliente.h"
#include "orders/ImportedOrder.h"
#include "orders/IntegerText.h"
#include "orders/OrderRequests.h"
#include "orders/OrderSteps.h"
#include "orders/Pedido.h"
#include "orders/PedidoItem.h"
#include "orders/Rateio.h"
#include "orders/StoreAmount.h"

#include <QSet>

namespace {

constexpr int fullPage = 100;

const JsonValue *memberOf(const JsonValue *object, const QString &name)
{
    return object && object->isObject() ? object->member(name) : nullptr;
}

const JsonValue *elementOf(const JsonValue *array, int index)
{
    return array && array->isArray() && index < array->size() ? &array->at(index) : nullptr;
}

// An order that ends the run half-way leaves nothing of its sales order in
// the ERP; its customer, committed before, stays registered.
class OrderTransactionGuard {
public:
    OrderTransactionGuard() = default;
    OrderTransactionGuard(const OrderTransactionGuard &) = delete;
    OrderTransactionGuard &operator=(const OrderTransactionGuard &) = delete;
    ~OrderTransactionGuard()
    {
        try {
            dm->conection.rollback();
        } catch (const Error &) {
        }
    }
};

// Emptied first: an order without line_items has no text to convert, and the
// conversion would keep the previous order's items.
void loadItems(const QString &lineItems)
{
    MemTable &items = dm->cdsOrderItens;
    if (items.isOpen())
        items.emptyTable();
    else
        items.create();
    JsonToDataset(items, lineItems);
}

QString billing(const QString &field)
{
    return dm->cdsBilling.text(field);
}

QString customerOfOrder()
{
    JsonToDataset(dm->cdsBilling, u'[' + dm->cdsOrder.text(QStringLiteral("billing")) + u']');
    dm->cdsBilling.first();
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

void insertItems(const QString &pedidoId, const JsonValue &order, double frete, double total)
{
    const JsonValue *lines = memberOf(&order, QStringLiteral("line_items"));
    MemTable &items = dm->cdsOrderItens;
    int index = 0;
    for (items.first(); !items.eof(); items.next(), ++index) {
        const JsonValue *line = elementOf(lines, index);
        const double quantidade = storeAmount(memberOf(line, QStringLiteral("quantity")),
            items.text(QStringLiteral("quantity")), Reading::Strict);
        const double lineTotal = storeAmount(memberOf(line, QStringLiteral("total")),
            items.text(QStringLiteral("total")), Reading::Strict);
        InseriItem(pedidoId, items.text(QStringLiteral("sku")), {}, {}, {}, {}, {}, quantidade,
            lineTotal, 0, 0, frete, total, QStringLiteral("N"), {});
        orderStep(OrderStep::ItemDone);
    }
}

// FbConnection::commit does nothing without a transaction, and a connection
// closed under the order took its transaction with it.
void commitOrder(const QString &id)
{
    if (!dm->conection.inTransaction())
        throw Error(QStringLiteral("A gravação do pedido %1 no ERP foi interrompida; nada dele "
                                   "ficou gravado e ele será importado na próxima verificação.")
                        .arg(id));
    dm->conection.commit();
}

// The current row of cdsOrder, whose answer element is `order`.
void importOrder(const QString &id, const JsonValue &order, bool alreadyImported)
{
    orderStep(OrderStep::OrderStart);
    if (alreadyImported) {
        logLine(
            QStringLiteral("Pedido %1 já importado; só o status na loja é atualizado.").arg(id));
        putOnHold(id);
        return;
    }
    loadItems(dm->cdsOrder.text(QStringLiteral("line_items")));
    const QString clientId = customerOfOrder();
    orderStep(OrderStep::CustomerDone);
    const double frete = orderAmount(order, QStringLiteral("shipping_total"), Reading::Lenient);
    const double total = orderAmount(order, QStringLiteral("total"), Reading::Lenient);
    const double headerTotal = orderAmount(order, QStringLiteral("total"), Reading::Strict);
    const double headerFrete
        = orderAmount(order, QStringLiteral("shipping_total"), Reading::Strict);

    const OrderTransactionGuard guard;
    const QString pedidoId = AddPedido(
        id, {}, {}, headerTotal, dm->cdsOrderItens.recordCount(), headerFrete, clientId);
    // The header's failure is logged; the order stays open in the store for the next run.
    if (pedidoId.isEmpty())
        return;
    insertItems(pedidoId, order, frete, total);
    if (frete > 0)
        CorrigeRateio(integerFromText(pedidoId));
    orderStep(OrderStep::BeforeCommit);
    commitOrder(id);
    orderStep(OrderStep::Committed);
    putOnHold(id);
}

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
bool importPage(QSet<QString> &handled)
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
        importOrder(id, orders.at(index), imported.contains(id));
    }
    return !ids.isEmpty();
}

} // namespace

void Orders()
{
    validate();
    QSet<QString> handled;
    // A full page may hide more open orders. A page with nothing new holds
    // only orders whose status change failed, and fetching again would bring
    // them back for ever.
    for (;;) {
        const bool handledNew = importPage(handled);
        if (!handledNew || dm->cdsOrder.recordCount() < fullPage)
            break;
    }
    clear();
}
