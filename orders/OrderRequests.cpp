#include "orders/OrderRequests.h"

#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/convert/JsonRows.h"
#include "exchange/store/StoreMessage.h"

#include <QUrl>

namespace {

// The answer becomes rows only once it is known to be a list of orders: an
// error object would become a row of its own, and an error page that is not
// JSON would fail in the conversion and hide the store's status.
class AdapterDetached {
public:
    explicit AdapterDetached(RestResponse &response)
        : m_response(response)
        , m_adapter(response.adapter())
    {
        m_response.setAdapter(nullptr);
    }
    ~AdapterDetached() { m_response.setAdapter(m_adapter); }
    AdapterDetached(const AdapterDetached &) = delete;
    AdapterDetached &operator=(const AdapterDetached &) = delete;

private:
    RestResponse &m_response;
    ResponseAdapter *m_adapter;
};

} // namespace

JsonValue fetchOpenOrders()
{
    const RestResponse &answer = dm->rpsOrder;
    {
        const AdapterDetached detached(dm->rpsOrder);
        dm->rqsOrder.execute();
    }
    if (answer.statusCode() >= 300)
        throw Error(QStringLiteral("A loja recusou a busca de pedidos (HTTP %1): %2")
                        .arg(answer.statusCode())
                        .arg(storeMessage(answer.content())));
    JsonValue orders;
    try {
        orders = JsonValue::parse(answer.content());
    } catch (const Error &) {
    }
    if (!orders.isArray())
        throw Error(
            QStringLiteral("A loja respondeu à busca de pedidos sem uma lista de pedidos: %1")
                .arg(storeMessage(answer.content())));
    jsonToRows(dm->cdsOrder, orders);
    return orders;
}

void putOnHold(const QString &id)
{
    // The id is the store's own text: it goes into the address encoded.
    dm->rqsOrderUpdate.setResourceSuffix(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    dm->rqsOrderUpdate.execute();
}
