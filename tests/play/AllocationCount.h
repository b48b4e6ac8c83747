// Counts the heap allocations of the whole test program while counting is on.
#pragma once

#include <cstdint>

namespace tunnex::play {

void StartCountingAllocations();
// The allocations since the start; counting stops.
uint64_t StopCountingAllocations();

}  // namespace tunnex::play
