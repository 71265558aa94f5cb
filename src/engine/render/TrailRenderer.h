// A ribbon behind a moving object: the object's world positions of the last `time` seconds,
// drawn as a camera-facing strip that narrows from startWidth (at the object) to endWidth and
// fades from startColor to endColor.
//
// File fields: "time" (seconds) [0.5], "startWidth" [0.2], "endWidth" [0], "startColor"
// [white], "endColor" [startColor with alpha 0], "minVertexDistance" [0.1], "emitting" [true],
// "additive" (blend by adding light) [false].
#pragma once

#include "engine/render/RenderComponent.h"

#include "engine/core/Math.h"

#include <vector>

namespace engine {

class TrailRenderer : public RenderComponent {
public:
    struct Point {
        Vec3 position;
        double time;
    };
    // The ring of samples holds this many points; older ones give way.
    static constexpr size_t kMaxPoints = 128;

    TrailRenderer();

    float Time() const { return m_time; }
    void SetTime(float seconds) { m_time = seconds; }
    float StartWidth() const { return m_startWidth; }
    float EndWidth() const { return m_endWidth; }
    void SetWidths(float start, float end) {
        m_startWidth = start;
        m_endWidth = end;
    }
    const Vec4& StartColor() const { return m_startColor; }
    const Vec4& EndColor() const { return m_endColor; }
    void SetColors(const Vec4& start, const Vec4& end) {
        m_startColor = start;
        m_endColor = end;
    }
    float MinVertexDistance() const { return m_minVertexDistance; }
    bool Emitting() const { return m_emitting; }
    void SetEmitting(bool on) { m_emitting = on; }
    bool Additive() const { return m_additive; }

    // Forgets every sample, so the next frame starts a fresh trail where the object is.
    void Clear();

    // Samples, oldest first (without the live head at the object's position).
    size_t PointCount() const { return m_count; }
    const Point& PointAt(size_t i) const { return m_points[(m_first + i) % kMaxPoints]; }
    // Clock of the last sample; the renderer ages points against it.
    double Now() const { return m_now; }

    void OnEnable() override;
    void LateUpdate(float dt) override;
    void Read(const Fields& fields) override;

private:
    void DropOld();

    float m_time = 0.5f;
    float m_startWidth = 0.2f;
    float m_endWidth = 0.0f;
    Vec4 m_startColor{1.0f};
    Vec4 m_endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float m_minVertexDistance = 0.1f;
    bool m_emitting = true;
    bool m_additive = false;

    std::vector<Point> m_points;
    size_t m_first = 0;
    size_t m_count = 0;
    double m_now = 0.0;
};

}  // namespace engine
