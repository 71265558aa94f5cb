// What the operating system says of this process's memory. One measure for `kivrace --stats` and
// the benchmarks' driver floor, so that their figures can be set against each other.
#pragma once

namespace engine {

// Peak resident memory of the process in megabytes (0 where it can not be had).
double PeakMemoryMegabytes();

}  // namespace engine
