// The engine's clocks. Game code reads these, never the wall clock, so a headless run with the
// same inputs plays the same way every time.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;          // length of one physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall is clipped to this many steps' worth
    double time = 0.0;                     // scaled seconds since start
    double unscaledTime = 0.0;
    double fixedTime = 0.0;  // time of the last physics step
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
