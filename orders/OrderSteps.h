#pragma once

#include <functional>

// The points of an order's import where the reliability tests break things:
// a hook may throw (a failed statement, or something else that stops the run
// as a crash would) or close the ERP connection (a lost database). Nothing is
// hooked in the program.
enum class OrderStep {
    OrderStart, // before anything of the order is read or written
    BuyerNotFound, // the buyer's e-mail looked up in vain, no key drawn yet
    PersonInserted, // a new buyer's person row written, its customer row not yet
    CustomerDone, // the customer rows written in the order's transaction
    HeaderInsert, // inside the header's error trap, before its insert
    ItemInsert, // inside an item's error trap, before its insert
    ItemDone, // after an item, outside its trap
    BeforeCommit, // items and fee correction written, not yet committed
    Committed, // the order is in the ERP, its store status not yet changed
};

using OrderStepHook = std::function<void(OrderStep)>;

void setOrderStepHook(OrderStepHook hook);
void orderStep(OrderStep step);
