#pragma once

#include "localstore/Faults.h"

#include <atomic>

namespace httplib {
struct Response;
} // namespace httplib

namespace localstore {

// Answers of the Drip and Flood faults, written while they are sent: a flood of
// 100 MB never sits in memory, a drip ends when the client or the store quits.
void dripAnswer(httplib::Response &response, const Fault &fault, const std::atomic<bool> &stopping);
void floodAnswer(httplib::Response &response, const Fault &fault);

} // namespace localstore
