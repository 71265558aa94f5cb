// Makes the graphics of a canvas hittable by the pointer. Put it on a canvas object: every
// raycast-target graphic of that canvas's tree (nested canvases included) can then be hit.
// Graphics of a canvas with no enabled raycaster on it or above it ignore the pointer.
// No file fields.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GraphicRaycaster final : public Component {
public:
    GraphicRaycaster() { SetTickMask(kTickNone); }
};

}  // namespace engine
