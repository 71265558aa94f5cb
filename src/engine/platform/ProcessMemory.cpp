/*
 * Asks getrusage for the process's largest resident size, so the figure does not fall when memory
 * is freed.
 */
#include "engine/platform/ProcessMemory.h"

#include <sys/resource.h>

namespace engine {

double PeakMemoryMegabytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace engine
