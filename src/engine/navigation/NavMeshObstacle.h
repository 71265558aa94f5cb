// Marks an object's solid box and mesh colliders (and, by default, those of its children) as
// obstacles of the navigation mesh, whatever their layer: the mesh leaves out the ground under
// them and keeps an agent's radius clear around them, so paths lead around a fence instead of
// into it. Nothing on an obstacle is walkable, its top included.
// Fields: "includeChildren" (default true).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class NavMeshObstacle final : public Component {
public:
    NavMeshObstacle() { SetTickMask(kTickNone); }
    bool IncludeChildren() const { return m_includeChildren; }
    void SetIncludeChildren(bool include) { m_includeChildren = include; }
    void Read(const Fields& fields) override { fields.Get("includeChildren", m_includeChildren); }

private:
    bool m_includeChildren = true;
};

}  // namespace engine
