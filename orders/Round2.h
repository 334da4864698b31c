#pragma once

// Two decimal places as the service-fee shares are kept: the value times 100
// rounded to the nearest integer, a half going to the even neighbour, then
// times 0.01 (so 0.125 gives 0.12 and 0.135 gives 0.14).
double round2(double value);
