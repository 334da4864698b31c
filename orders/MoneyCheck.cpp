/*
 * Compares a committed order's ERP totals with the store's total and logs one warning for each
 * mismatch, with amounts shown in reais.
 */
#include "orders/MoneyCheck.h"

#include "data/Reporting.h"
#include "data/Tdm.h"

#include <cmath>

namespace {

QString money(double amount)
{
    // Two decimals with a comma and no digit grouping: 1234.5 gives "R$ 1234,50".
    return QStringLiteral("R$ ") + QString::number(amount, 'f', 2).replace(u'.', u',');
}

// Compared in whole cents, so that a float's last bits never warn.
bool differ(double a, double b)
{
    // A gap of 0.01 rounds to 1 cent and passes, while 0.015 rounds to 2 and warns.
    return std::llround(std::abs(a - b) * 100) > 1;
}

} // namespace

void checkOrderMoney(const QString &pedido, int pevId, double storeTotal)
{
    FbQuery query(dm->conection);
    // The subquery's coalesce gives 0 for a header without items, so the items' sum compares as
    // zero.
    query.setSql(QStringLiteral(
        "select p.PEV_VALOR_TOTAL, (select coalesce(sum(i.PEVI_VALOR_TOTAL), 0) "
        "+ coalesce(sum(i.PEVI_VALOR_TX_SERVICO), 0) from tb_pedido_venda_item i "
        "where i.PEVI_PEDIDO_VENDA = p.PEV_ID) from tb_pedido_venda p where p.PEV_ID = :pedido"));
    query.setParam(QStringLiteral("pedido"), pevId);
    query.open();
    const double header = query.value(0).toDouble();
    const double items = query.value(1).toDouble();
    if (differ(header, storeTotal))
        logLine(QStringLiteral("Aviso: o pedido %1 tem total %2 no ERP e %3 na loja.")
                    .arg(pedido, money(header), money(storeTotal)));
    if (differ(items, header))
        logLine(QStringLiteral("Aviso: no pedido %1 os itens com a taxa de serviço somam %2 no "
                               "ERP, e o total do pedido é %3.")
                    .arg(pedido, money(items), money(header)));
}
