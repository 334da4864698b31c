#pragma once

// The order run: checks the settings, fetches the store's open orders and
// imports each one into the ERP exactly once (customer, header, items and fee
// correction committed together), then moves it to "on-hold" in the store.
// An order that fails is rolled back, logged and left open, and the run goes
// on. A full page of 100 fetches again; the run ends with `clear` and a
// summary line ("Resumo: ..."), logged last also when an error ends it. A
// failed fetch, a lost ERP connection or a failed status change end the run,
// thrown as Error.
void Orders();
