/*
 * Samples the object's world position into a fixed ring of points during late updates. m_first is
 * the oldest slot and m_count the number in use; indices wrap, so with m_first at 127 the second
 * sample sits in slot 0. Samples stay in time order, which lets DropOld stop at the first one
 * young enough.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

TrailRenderer::TrailRenderer() : RenderComponent(Kind::Trail) {
    SetTickMask(kTickLateUpdate);
    m_points.resize(kMaxPoints);
}

void TrailRenderer::Clear() {
    m_first = 0;
    m_count = 0;
}

void TrailRenderer::OnEnable() {
    // A trail switched off and on again (a recycled entity) must not bridge the gap.
    Clear();
    m_now = GetEngine().GetTime().time;
}

void TrailRenderer::DropOld() {
    while (m_count > 0 && m_now - m_points[m_first].time > m_time) {
        m_first = (m_first + 1) % kMaxPoints;
        --m_count;
    }
}

void TrailRenderer::LateUpdate(float /*dt*/) {
    m_now = GetEngine().GetTime().time;
    // Comes before the emitting test, so a trail that stopped emitting still runs out.
    DropOld();
    if (!m_emitting) return;
    const Vec3 p = GetTransform().Position();
    if (m_count > 0) {
        const Point& last = PointAt(m_count - 1);
        if (glm::length(p - last.position) < m_minVertexDistance) return;
    }
    if (m_count == kMaxPoints) {
        m_first = (m_first + 1) % kMaxPoints;
        --m_count;
    }
    m_points[(m_first + m_count) % kMaxPoints] = Point{p, m_now};
    ++m_count;
}

void TrailRenderer::Read(const Fields& f) {
    f.Get("time", m_time);
    m_time = std::max(m_time, 0.0f);
    f.Get("startWidth", m_startWidth);
    f.Get("endWidth", m_endWidth);
    // Read before endColor, so an explicit endColor wins.
    if (f.Get("startColor", m_startColor)) m_endColor = Vec4(Vec3(m_startColor), 0.0f);
    f.Get("endColor", m_endColor);
    f.Get("minVertexDistance", m_minVertexDistance);
    f.Get("emitting", m_emitting);
    f.Get("additive", m_additive);
}

}  // namespace engine
