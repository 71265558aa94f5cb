// A camera: where the world is seen from and how. The renderer draws the scene from the main
// camera: the one flagged `main`, else the one on the object tagged "MainCamera" (the first
// found). A camera on the object tagged "UICamera" only stands for the screen-space canvases,
// which are drawn on top of everything; its own view is not rendered.
//
// File fields: "fov" (vertical, degrees) [60], "near" [0.3], "far" [1000], "clearColor"
// [#1E2430], "clearFlags" "color" | "depth" | "nothing" ["color"], "depth" (order among
// cameras) [0], "main" [false], "orthographic" [false], "orthographicSize" (half height) [5].
#pragma once

#include "engine/render/RenderComponent.h"

#include "engine/core/Math.h"

namespace engine {

class Camera : public RenderComponent {
public:
    enum class ClearFlags : uint8_t { Color, Depth, Nothing };

    Camera();

    float Fov() const { return m_fov; }
    void SetFov(float degrees) { m_fov = degrees; }
    float Near() const { return m_near; }
    float Far() const { return m_far; }
    void SetClipPlanes(float nearPlane, float farPlane);
    const Vec4& ClearColor() const { return m_clearColor; }
    void SetClearColor(const Vec4& c) { m_clearColor = c; }
    ClearFlags GetClearFlags() const { return m_clearFlags; }
    void SetClearFlags(ClearFlags flags) { m_clearFlags = flags; }
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool ortho, float halfHeight) {
        m_orthographic = ortho;
        m_orthographicSize = halfHeight;
    }
    bool MainFlag() const { return m_main; }
    void SetMainFlag(bool main) { m_main = main; }
    // Flagged `main` or on the object tagged "MainCamera".
    bool IsMain() const;
    bool IsUICamera() const;

    // Size in pixels of the image this camera makes. The renderer keeps it equal to the
    // framebuffer; headless runs can set it.
    Vec2 PixelSize() const { return m_pixelSize; }
    void SetPixelSize(Vec2 size) { m_pixelSize = size; }
    float Aspect() const { return m_pixelSize.y > 0.0f ? m_pixelSize.x / m_pixelSize.y : 1.0f; }

    // World to OpenGL eye space: the camera's inverse pose with Z mirrored, since the world is
    // left-handed (+Z forward) and GL looks down -Z.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    Mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // Pixels from the bottom left of the image; z is the distance in front of the camera
    // (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The inverse: a screen point (x, y pixels) at distance z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // A ray from the camera through a screen point: origin on the near plane, unit direction.
    void ScreenPointToRay(Vec2 screen, Vec3& origin, Vec3& direction) const;

    void Read(const Fields& fields) override;

private:
    float m_fov = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    Vec4 m_clearColor{0.118f, 0.141f, 0.188f, 1.0f};
    ClearFlags m_clearFlags = ClearFlags::Color;
    float m_depth = 0.0f;
    bool m_main = false;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    Vec2 m_pixelSize{1280.0f, 720.0f};
};

}  // namespace engine
