#pragma once

// The catalog run: settings check and connections, the store's product index,
// categories, products, clean-up, and last a summary line in the log (also
// when an error ended the run). An error ends the run where it happens,
// skipping the clean-up; the next run's settings check reopens the connection.
void integrate();

// Closes what a run opened: the catalog queries, the store tables of the
// category, product page and upload answers, the ERP connection and the
// store connection; then resets the progress display. The product index and
// the order tables stay.
void clear();
