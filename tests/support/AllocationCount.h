// Counts the heap allocations of the whole program (a test or a benchmark) while counting is on.
#pragma once

#include <cstdint>

namespace tunnex::testing_alloc {

void StartCountingAllocations();
// The allocations since the start; counting stops.
uint64_t StopCountingAllocations();

}  // namespace tunnex::testing_alloc
