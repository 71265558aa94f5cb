// The sun: one directional light shining along its object's forward (+Z) axis, with the
// ambient light of the scene and a real-time shadow map over the part of the world near the
// camera. When several lights are live the renderer uses the first one found.
//
// File fields: "color" [white], "intensity" [1], "ambient" [#4A5060], "shadows" [true],
// "shadowStrength" (0 none .. 1 black) [0.6], "shadowDistance" (world units from the camera
// that get shadows) [40], "shadowBias" [0.002].
#pragma once

#include "engine/render/RenderComponent.h"

#include "engine/core/Math.h"

namespace engine {

class Light : public RenderComponent {
public:
    Light();

    const Vec4& Color() const { return m_color; }
    void SetColor(const Vec4& c) { m_color = c; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }
    const Vec4& Ambient() const { return m_ambient; }
    void SetAmbient(const Vec4& c) { m_ambient = c; }
    bool Shadows() const { return m_shadows; }
    void SetShadows(bool on) { m_shadows = on; }
    float ShadowStrength() const { return m_shadowStrength; }
    void SetShadowStrength(float s) { m_shadowStrength = s; }
    float ShadowDistance() const { return m_shadowDistance; }
    void SetShadowDistance(float d) { m_shadowDistance = d; }
    float ShadowBias() const { return m_shadowBias; }

    // Unit vector the light travels along (from the light into the scene).
    Vec3 Direction() const;

    void Read(const Fields& fields) override;

private:
    Vec4 m_color{1.0f};
    float m_intensity = 1.0f;
    Vec4 m_ambient{0.29f, 0.314f, 0.376f, 1.0f};
    bool m_shadows = true;
    float m_shadowStrength = 0.6f;
    float m_shadowDistance = 40.0f;
    float m_shadowBias = 0.002f;
};

}  // namespace engine
