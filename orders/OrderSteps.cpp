/*
 * Holds one process-wide hook in a function-local static; orderStep calls it only when one is set.
 */
#include "orders/OrderSteps.h"

#include <utility>

namespace {
OrderStepHook &currentHook()
{
    static OrderStepHook hook;
    return hook;
}
} // namespace

void setOrderStepHook(OrderStepHook hook)
{
    currentHook() = std::move(hook);
}

void orderStep(OrderStep step)
{
    if (const OrderStepHook &hook = currentHook())
        hook(step);
}
