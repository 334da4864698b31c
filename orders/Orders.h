#pragma once

// The order run: checks the settings, fetches the store's open orders and
// imports each one into the ERP exactly once (customer, then header, items
// and fee correction committed together), then moves it to "on-hold" in the
// store. A full page of 100 fetches again; the run ends with `clear`.
// Errors that end the run are thrown as Error.
void Orders();
