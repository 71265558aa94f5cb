#include "engine/ui/UIConversions.h"

#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

Vec3 WorldToScreenPoint(const Mat4& viewProjection, const Vec4& viewport, const Vec3& world) {
    const Vec4 clip = viewProjection * Vec4(world, 1.0f);
    // A point in the camera's plane has no projection; nudge w so the answer stays finite (and
    // far off screen) instead of dividing by zero.
    float w = clip.w;
    if (std::abs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
    const Vec2 ndc = Vec2(clip.x, clip.y) / w;
    const Vec2 screen = Vec2(viewport.x, viewport.y) + (ndc * 0.5f + 0.5f) * Vec2(viewport.z, viewport.w);
    return Vec3(screen, clip.w);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& local) {
    return rect.Frame().ToLocal(screenPoint, local);
}

Vec2 LocalPointToScreenPoint(const RectTransform& rect, Vec2 local) {
    return rect.Frame().ToScreen(local);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint) {
    return rect.ScreenRect().Contains(screenPoint);
}

}  // namespace engine
