// Marks an object's solid box and mesh colliders (and, by default, those of its children) as
// walkable ground for the navigation mesh, whatever their layer.
// Fields: "includeChildren" (default true).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class NavMeshSurface final : public Component {
public:
    NavMeshSurface() { SetTickMask(kTickNone); }
    bool IncludeChildren() const { return m_includeChildren; }
    void SetIncludeChildren(bool include) { m_includeChildren = include; }
    void Read(const Fields& fields) override { fields.Get("includeChildren", m_includeChildren); }

private:
    bool m_includeChildren = true;
};

}  // namespace engine
