// Every random draw of the racers, foods and stage obstacles goes through here: one seeded
// source, so a headless run with a seed plays the same way every time.
#pragma once

#include <cstdint>

namespace KivSpace {

struct MathUtility {
    static void SetSeed(uint64_t seed);
    // Uniform integer in [min, max - 1]; Random(a, a) gives a.
    static int Random(int min, int max);
    // min + u * (max - min) with u uniform in [0, 1).
    static float Random(float min, float max);
};

}  // namespace KivSpace
