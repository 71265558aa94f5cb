/*
 * Finds how much to stretch a camera offset so a width fits across the view.
 */
#include "kiv/camera/ScreenFraming.h"

#include <algorithm>
#include <cmath>

namespace KivSpace {

float FrameDistanceScale(const engine::Vec3& offset, float verticalFov, float aspect, float width) {
    const float depth = -offset.z;
    if (width <= 0.0f || depth <= 0.0f || aspect <= 0.0f || verticalFov <= 0.0f) return 1.0f;
    const float tanHalfWidth = std::tan(glm::radians(verticalFov) * 0.5f) * aspect;
    if (tanHalfWidth <= 0.0f) return 1.0f;
    // Width 10 with tanHalfWidth 0.5 needs depth 10; from depth 8 the scale is 1.25.
    const float neededDepth = width * 0.5f / tanHalfWidth;
    return std::max(1.0f, neededDepth / depth);
}

}  // namespace KivSpace
