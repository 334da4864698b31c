/*
 * Settles the cents left over when each item's fee share was rounded on its own. CorrigeRateio
 * compares the sum of the shares with the header's fee and, if they differ, moves the difference
 * onto one item. One query serves every statement in turn.
 */
#include "orders/Rateio.h"

#include "data/Tdm.h"

namespace {

double sharesTotal(FbQuery &query, int pedido)
{
    query.setSql(QStringLiteral("select coalesce(sum(PEVI_VALOR_TX_SERVICO), 0) as total "
                                "from tb_pedido_venda_item where PEVI_PEDIDO_VENDA = :pedido"));
    query.setParam(QStringLiteral("pedido"), pedido);
    query.open();
    return query.value(QStringLiteral("total")).toDouble();
}

double headerFee(FbQuery &query, int pedido)
{
    query.setSql(QStringLiteral("select * from tb_pedido_venda where PEV_ID = :pedido"));
    query.setParam(QStringLiteral("pedido"), pedido);
    query.open();
    return query.value(QStringLiteral("PEV_TOTAL_TX_SERV")).toDouble();
}

// No ordering is asked for: the first row the database returns takes it.
void moveOntoFirstItem(FbQuery &query, int pedido, double diferenca)
{
    query.setSql(
        QStringLiteral("select * from tb_pedido_venda_item where PEVI_PEDIDO_VENDA = :pedido"));
    query.setParam(QStringLiteral("pedido"), pedido);
    query.open();
    if (query.eof())
        return;
    // Both values are copied out before the query is given the update.
    const double share = query.value(QStringLiteral("PEVI_VALOR_TX_SERVICO")).toDouble();
    const DbValue sequencia = query.value(QStringLiteral("PEVI_SEQUENCIA"));
    query.setSql(
        QStringLiteral("update tb_pedido_venda_item set PEVI_VALOR_TX_SERVICO = :share "
                       "where PEVI_PEDIDO_VENDA = :pedido and PEVI_SEQUENCIA = :sequencia"));
    // Example: shares 3.33, 3.33, 3.33 sum to 9.99 against a fee of 10; the difference is -0.01,
    // so the first item becomes 3.34.
    query.setParam(QStringLiteral("share"), share - diferenca);
    query.setParam(QStringLiteral("pedido"), pedido);
    query.setParam(QStringLiteral("sequencia"), sequencia.toInt());
    query.exec();
}

} // namespace

void CorrigeRateio(int pPedido)
{
    FbQuery query(dm->conection);
    const double total = sharesTotal(query, pPedido);
    const double totalservico = headerFee(query, pPedido);
    // An exact comparison: any difference, however small, is moved.
    if (totalservico == total)
        return;
    moveOntoFirstItem(query, pPedido, total - totalservico);
}
