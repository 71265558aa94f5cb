// Common base of the components the renderer reads (cameras, lights and everything drawn), so
// its walk over the scene needs one type test per component instead of one per kind.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

class RenderComponent : public Component {
public:
    enum class Kind : uint8_t { Camera, Light, Mesh, Trail, Particles, Text };
    Kind RenderKind() const { return m_kind; }

protected:
    explicit RenderComponent(Kind kind) : m_kind(kind) {}

private:
    Kind m_kind;
};

}  // namespace engine
