// Easing curves for tweens: each maps progress t in [0, 1] to an eased progress that starts at 0
// and ends at exactly 1. The back curves leave [0, 1] on purpose (the overshoot is the point).
#pragma once

#include <string_view>

namespace engine {

enum class Ease : unsigned char {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for t; t is clamped to [0, 1] first, so 0 and 1 map to exactly 0 and 1.
float Evaluate(Ease ease, float t);

// "OutBack" -> Ease::OutBack, for tween settings read from asset files. False when unknown.
bool EaseFromName(std::string_view name, Ease& out);
std::string_view EaseName(Ease ease);

}  // namespace engine
