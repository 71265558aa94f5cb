/*
 * Holds a camera's settings and converts points between world, eye and pixel space.
 * WorldToScreenPoint applies the view, the projection and the scale to m_pixelSize;
 * ScreenToWorldPoint undoes them in reverse, and ScreenPointToRay calls it at the near and far
 * planes.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

Camera::Camera() : RenderComponent(Kind::Camera) {
    SetTickMask(kTickNone);
}

// Keeps 0 < near < far, which the projections need to avoid dividing by zero: (0, 0) becomes
// 0.0001 and 0.0011. Near is fixed first because far is measured from it.
void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    m_near = std::max(nearPlane, 1e-4f);
    m_far = std::max(farPlane, m_near + 1e-3f);
}

bool Camera::IsMain() const {
    return m_main || GetGameObject().CompareTag("MainCamera");
}
bool Camera::IsUICamera() const {
    return GetGameObject().CompareTag("UICamera");
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is set to one so that a scaled object does not distort the view.
    const Mat4 pose = math::Compose(t.Position(), t.Rotation(), Vec3(1.0f));
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    if (m_orthographic) {
        // Half height 5 at aspect 2 spans -10 to 10 across and -5 to 5 up.
        const float h = m_orthographicSize;
        return glm::ortho(-h * aspect, h * aspect, -h, h, m_near, m_far);
    }
    return glm::perspective(glm::radians(std::clamp(m_fov, 1.0f, 179.0f)), aspect, m_near, m_far);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec4 eye = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * eye;
    // In perspective, w is 0 for points level with the camera.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * m_pixelSize.x, (ndc.y * 0.5f + 0.5f) * m_pixelSize.y, -eye.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec2 ndc(screen.x / m_pixelSize.x * 2.0f - 1.0f, screen.y / m_pixelSize.y * 2.0f - 1.0f);
    const Mat4 invProj = glm::inverse(ProjectionMatrix());
    // A point on the ray through the pixel, in eye space, then scaled to the asked depth.
    Vec4 eye = invProj * Vec4(ndc, -1.0f, 1.0f);
    eye /= eye.w;
    Vec3 e(eye);
    if (m_orthographic) {
        e.z = -screen.z;
    } else {
        // Stretches the whole vector until it lies at the asked depth: (0.1, 0, -0.3) at depth 3
        // becomes (1, 0, -3). Orthographic rays are parallel, so there only z changes.
        e *= screen.z / std::max(-e.z, 1e-9f);
    }
    return Vec3(glm::inverse(ViewMatrix()) * Vec4(e, 1.0f));
}

void Camera::ScreenPointToRay(Vec2 screen, Vec3& origin, Vec3& direction) const {
    origin = ScreenToWorldPoint(Vec3(screen, m_near));
    const Vec3 far = ScreenToWorldPoint(Vec3(screen, m_far));
    direction = glm::normalize(far - origin);
}

void Camera::Read(const Fields& f) {
    f.Get("fov", m_fov);
    float nearPlane = m_near, farPlane = m_far;
    f.Get("near", nearPlane);
    f.Get("far", farPlane);
    SetClipPlanes(nearPlane, farPlane);
    f.Get("clearColor", m_clearColor);
    std::string flags;
    if (f.Get("clearFlags", flags)) {
        if (flags == "color") {
            m_clearFlags = ClearFlags::Color;
        } else if (flags == "depth") {
            m_clearFlags = ClearFlags::Depth;
        } else if (flags == "nothing") {
            m_clearFlags = ClearFlags::Nothing;
        } else {
            // The previous m_clearFlags stays in force after this error.
            f.Error("clearFlags", "expected \"color\", \"depth\" or \"nothing\"");
        }
    }
    f.Get("depth", m_depth);
    f.Get("main", m_main);
    f.Get("orthographic", m_orthographic);
    f.Get("orthographicSize", m_orthographicSize);
}

}  // namespace engine
