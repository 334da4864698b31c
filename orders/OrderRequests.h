#pragma once

#include "exchange/convert/JsonValue.h"

#include <QString>

// Fetches the first page (up to 100) of the store's pending and processing
// orders into dm's cdsOrder and returns the answer's JSON array, one element
// per row. Throws Error when the store refuses the fetch (status 300 or
// above) or answers with anything but a list, so that no row of such an
// answer is taken for an order.
JsonValue fetchOpenOrders();

// Moves the store order to "on-hold". An error answer is logged by the
// request's handler and leaves the order open for the next run.
void putOnHold(const QString &id);
