/*
 * Loads the light's settings and derives its world direction from the object's rotation.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

Light::Light() : RenderComponent(Kind::Light) {
    SetTickMask(kTickNone);
}

Vec3 Light::Direction() const {
    return glm::normalize(GetTransform().Rotation() * math::kForward);
}

void Light::Read(const Fields& f) {
    f.Get("color", m_color);
    f.Get("intensity", m_intensity);
    f.Get("ambient", m_ambient);
    f.Get("shadows", m_shadows);
    f.Get("shadowStrength", m_shadowStrength);
    // The setter does not clamp; only values read here are held to 0..1.
    m_shadowStrength = std::clamp(m_shadowStrength, 0.0f, 1.0f);
    f.Get("shadowDistance", m_shadowDistance);
    // A distance of 0 or below becomes 1.
    m_shadowDistance = std::max(m_shadowDistance, 1.0f);
    f.Get("shadowBias", m_shadowBias);
}

}  // namespace engine
