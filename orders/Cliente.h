#pragma once

#include <QString>

// The ERP person key of an order's buyer, as text: the first customer person
// (PES_CLIENTE 'S') whose e-mail equals `email` as given, or a new person and
// customer of the settings' company registered from the billing data. A
// buyer without e-mail (or with blanks only) is registered anew every time.
// Runs in the caller's transaction (the order's), so that a failed order
// leaves no person behind; outside one every row commits as it is written.
// Database errors are thrown as Error. `city` and `state` are not kept.
QString GetCliente(const QString &nome, const QString &address, const QString &city,
    const QString &state, const QString &postcode, const QString &email, const QString &phone);
