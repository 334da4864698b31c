#pragma once

#include <QString>

// Writes one item line of a sales order (tb_pedido_venda_item), numbered after
// the order's items already written, described, weighed and converted to the
// stock unit from the product (`produto`, the ERP product key as text), with
// its share of the order's service fee; and, for the keys listed in
// `complementos` ("1,2"), one tb_pedido_venda_item_comp row per active
// complement of the product.
//
// Inside an open transaction (the order's) the item runs under a savepoint of
// its own; otherwise in a transaction of its own, committed at the end. A
// failing item logs "Inserindo item:" and the message, leaves nothing behind
// and raises nothing; only when the savepoint itself cannot be rolled back
// (the connection is gone) does that error reach the caller. True when the
// item was written. `comanda` is not used.
bool InseriItem(const QString &PEV_ID, const QString &produto, const QString &obs,
    const QString &complementos, const QString &modo, const QString &usuario,
    const QString &comanda, double quantidade, double total, double vl_add, double vl_ret,
    double frete, double total_venda, const QString &print, const QString &unidade);
