// Axis-aligned boxes as Bullet's corner pairs: the tests the broadphase runs on them, with the
// edges counting as inside.
#pragma once

#include <LinearMath/btVector3.h>

namespace engine::physics {

inline bool BoxesOverlap(const btVector3& aMin, const btVector3& aMax, const btVector3& bMin,
                         const btVector3& bMax) {
    return aMin.x() <= bMax.x() && bMin.x() <= aMax.x() && aMin.z() <= bMax.z() && bMin.z() <= aMax.z() &&
           aMin.y() <= bMax.y() && bMin.y() <= aMax.y();
}

inline bool BoxContains(const btVector3& outerMin, const btVector3& outerMax, const btVector3& min,
                        const btVector3& max) {
    return outerMin.x() <= min.x() && outerMin.y() <= min.y() && outerMin.z() <= min.z() &&
           max.x() <= outerMax.x() && max.y() <= outerMax.y() && max.z() <= outerMax.z();
}

}  // namespace engine::physics
