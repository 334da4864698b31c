#pragma once

#include <QString>

// Writes a store order's sales-order header (tb_pedido_venda) under a new key
// from the counter "TB_PEDIDO_VENDA", with the nature of operation and the
// default customer of TB_PEDIDO_VENDA_CONFIG. The shipping value becomes the
// order's service fee.
//
// It starts the order's transaction: on success the header and its key are
// written but not committed, and the caller writes the items into the same
// transaction and commits them together. On failure it logs
// "Cadastrando Pedido: " and the message, rolls back and returns "".
// `mesa` is not used.
QString AddPedido(const QString &pedido, const QString &mesa, const QString &usuario, double total,
    double quantidade, double frete, const QString &cliente);
