#pragma once

#include "exchange/Error.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The store orders among `pedidos` (store order ids) that the order import
// already wrote into the ERP: a header of the settings' company whose
// PEV_COD_PED_CLIENTE is the store's order id and that carries the marks every
// imported header has (delivery 'S', delivery kind 'E'), so that an order
// number typed by hand elsewhere doesn't count. One indexed lookup for them all.
QSet<QString> pedidosJaImportados(const QStringList &pedidos);

// Whether such a header for `pedido`, other than the header `ownKey`, is
// committed: run inside the order's transaction once its header key is drawn,
// while the counter row is locked, it sees the import of another integrator
// that got there first.
bool pedidoImportadoPorOutro(const QString &pedido, int ownKey);

// Raised inside an order's import when another integrator committed it first.
class PedidoJaImportado : public Error {
public:
    explicit PedidoJaImportado(const QString &pedido);
};
