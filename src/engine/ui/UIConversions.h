// Conversions between the 3D world, the screen and UI rectangles, as the HUD needs them to hang
// a badge over a world position. Screen points are framebuffer pixels, origin at the bottom left.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class RectTransform;

// Projects a world point through a camera's view-projection onto a viewport (x, y, width,
// height in pixels). Returns (x, y) in pixels and, as z, the clip-space w: the distance in front
// of the camera for a perspective camera, negative for a point behind it.
Vec3 WorldToScreenPoint(const Mat4& viewProjection, const Vec4& viewport, const Vec3& world);

// The screen point in the local space of `rect` (origin at its pivot, canvas units, its own and
// its parents' scales undone), which is what a child's SetLocalPosition takes. False (and `local`
// untouched) when the rect is collapsed to nothing.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& local);
// The inverse: a local point of `rect` on the screen.
Vec2 LocalPointToScreenPoint(const RectTransform& rect, Vec2 local);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint);

}  // namespace engine
