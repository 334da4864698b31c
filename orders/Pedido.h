#pragma once

#include <QString>

// Writes a store order's sales-order header (tb_pedido_venda) under a new key
// from the counter "TB_PEDIDO_VENDA", with the nature of operation and the
// default customer of TB_PEDIDO_VENDA_CONFIG. The shipping value becomes the
// order's service fee.
//
// Inside the caller's open transaction (the order's) it writes there and lets
// its errors through, so that the whole order is undone. With none open it
// starts the order's transaction: on success the header and its key are
// written but not committed, for the caller to add the items and commit; on
// failure it logs "Cadastrando Pedido: " and the message, rolls back and
// returns "". `mesa` is not used.
QString AddPedido(const QString &pedido, const QString &mesa, const QString &usuario, double total,
    double quantidade, double frete, const QString &cliente);
