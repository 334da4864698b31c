#include "orders/Round2.h"

#include <cmath>

// Written out rather than left to the floating-point rounding mode, which
// other code may change.
double round2(double value)
{
    const double scaled = value * 100;
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2) != 0))
        whole += 1;
    return whole * 0.01;
}
