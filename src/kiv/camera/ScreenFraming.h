// Keeps the stage's width in view whatever the screen's shape. The camera's pose puts the
// target where it belongs on screen (that depends only on the pose's angles and the field of
// view); on a screen too narrow for the width, the camera moves out along the line from the
// target, so the target stays at the same place on screen while the width fits. The zoom by
// level multiplies on top.
#pragma once

#include "engine/core/Math.h"

namespace KivSpace {

// The factor (at least 1) by which a camera offset must be scaled so that a line `width` long,
// across the view through the target, fits the view's width. `offset` is the camera's position
// in its arm's frame, where the target is the origin and the camera looks along +Z;
// `verticalFov` is in degrees, `aspect` is width / height. A width of 0 or less, or a camera
// that is not behind its target, asks for nothing (1).
float FrameDistanceScale(const engine::Vec3& offset, float verticalFov, float aspect, float width);

}  // namespace KivSpace
