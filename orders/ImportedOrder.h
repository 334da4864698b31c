#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The store orders among `pedidos` (store order ids) that the order import
// already wrote into the ERP: a header of the settings' company whose
// PEV_COD_PED_CLIENTE is the store's order id and that carries the marks every
// imported header has (delivery 'S', delivery kind 'E'), so that an order
// number typed by hand elsewhere doesn't count. One indexed lookup for them all.
QSet<QString> pedidosJaImportados(const QStringList &pedidos);
