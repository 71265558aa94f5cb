// Counts heap allocations per thread: an executable that links kiv_allocation_counter (the game,
// the game's tests) has its global operator new replaced by one that counts, then allocates.
#pragma once

#include <cstdint>

namespace kivapp {

// Allocations made by the calling thread so far.
uint64_t AllocationsOfThisThread();

}  // namespace kivapp
