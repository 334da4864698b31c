#pragma once

// How one store order of a run ended.
enum class OrderOutcome {
    Imported, // written into the ERP and put on hold
    AlreadyImported, // found in the ERP; only its status was changed
    NotImported, // rolled back, left open in the store
};

struct OrderResult {
    OrderOutcome outcome = OrderOutcome::NotImported;
    int itemFailures = 0; // items whose failure was logged
};
