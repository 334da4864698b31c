#pragma once

// The catalog run: settings check and connections, the store's product index,
// categories, products, clean-up, and last a summary line in the log (also
// when an error ended the run). An error ends the run where it happens,
// skipping the clean-up; the next run's settings check reopens the connection.
//
// A routine run sends only the categories and products whose body changed
// since the store last accepted it, that the store lacks, or whose picture
// must go up; a full push, due once a day, sends everything (see PushPlan).
void integrate();

// The next catalog run is a full push, whenever the last one was.
void requestFullPush();

// Closes what a run opened: the catalog queries, the store tables of the
// category, product page and upload answers, the ERP connection and the
// store connection; then resets the progress display. The product index and
// the order tables stay.
void clear();
