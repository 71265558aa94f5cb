/*
 * Turns tween progress into eased progress, and converts curves to and from their text names.
 * Progress at or outside the ends is answered before any curve formula runs, so the formulas only
 * see values strictly between 0 and 1. The in-out curves switch formula at t = 0.5, where both
 * halves give 0.5, and all three bounce curves are built from one helper.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// The usual back overshoot (about 10% past the target), and its stretch for the in-out form so
// both halves overshoot by the same amount.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas with the same curvature, the first rising from 0 and the later ones dipping to
// 0.75, 0.9375 and 0.984375. They meet at 1: at t = 1 / 2.75 the first gives 7.5625 / 7.5625 = 1,
// and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Indexed by the numeric value of Ease, so the order here must match the enum exactly.
constexpr std::array<std::string_view, 16> kNames = {
    "Linear",  "InQuad",    "OutQuad", "InOutQuad", "InCubic",   "OutCubic", "InOutCubic", "InSine",
    "OutSine", "InOutSine", "InBack",  "OutBack",   "InOutBack", "InBounce", "OutBounce",  "InOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * pi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * pi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * pi));
        // Dips below 0 before rising: t = 0.5 gives about -0.088. OutBack mirrors it, giving about
        // 1.088 there.
        case Ease::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            }
            // Runs from -1 to 0 over the second half. At -1 the bracket below is -1 + 2, so the
            // curve resumes at 0.5.
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value that is no enumerator, which then behaves as Linear, the name
    // EaseName gives it too.
    return t;
}

// The match is exact and case-sensitive. On failure out is left untouched, so a default the caller
// put there survives.
bool EaseFromName(std::string_view name, Ease& out) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

}  // namespace engine
