#include "kiv/game/MathUtility.h"

#include <random>

namespace KivSpace {

namespace {
std::mt19937_64& Source() {
    static std::mt19937_64 source(20261223u);
    return source;
}
}  // namespace

void MathUtility::SetSeed(uint64_t seed) {
    Source().seed(seed);
}

int MathUtility::Random(int min, int max) {
    if (max <= min) return min;
    // Drawn by hand rather than with uniform_int_distribution, whose algorithm differs between
    // standard libraries: the same seed must play the same everywhere.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return min + static_cast<int>(Source()() % span);
}

float MathUtility::Random(float min, float max) {
    const double u = static_cast<double>(Source()() >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
    return min + static_cast<float>(u) * (max - min);
}

}  // namespace KivSpace
