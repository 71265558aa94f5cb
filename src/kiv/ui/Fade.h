// Fading an alpha (a canvas group's, a button's, the splash's): remember the start, then each
// frame add the frame time to an elapsed counter and set the alpha along the line to the target,
// waiting for the end of the frame between steps; at the end set the target exactly.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

#include <algorithm>
#include <functional>

namespace KivSpace {

// `delay`: seconds of game time to wait before the fade begins.
inline engine::Routine FadeAlpha(engine::Engine& engine, std::function<float()> get,
                                 std::function<void(float)> set, float target, float duration,
                                 std::function<void()> done = {}, float delay = 0.0f) {
    if (delay > 0.0f) co_await engine::WaitForSeconds{delay};
    const float start = get();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += engine.GetTime().deltaTime;
        set(start + (target - start) * std::min(elapsed / duration, 1.0f));
        co_await engine::WaitForEndOfFrame{};
    }
    set(target);
    if (done) done();
}

}  // namespace KivSpace
