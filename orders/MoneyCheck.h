#pragma once

#include <QString>

// After an order is committed: logs a warning line when the ERP header's total
// differs by more than 0.01 from the store's `storeTotal`, or the items' totals
// plus their service-fee shares differ that much from the header's total.
void checkOrderMoney(const QString &pedido, int pevId, double storeTotal);
