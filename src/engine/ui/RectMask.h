// Clips the drawing and the hit testing of everything under its object to its object's rect
// (nested masks intersect). The masked object itself is not clipped. No file fields.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask final : public Component {
public:
    RectMask() { SetTickMask(kTickNone); }
};

}  // namespace engine
