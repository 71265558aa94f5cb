#include "engine/EngineSystems.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/core/ComponentFactory.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Renderer.h"

namespace engine {

void RegisterEngineComponents(ComponentFactory& factory) {
    RegisterPhysicsComponents(factory);
    RegisterNavigationComponents(factory);
    RegisterAnimationComponents(factory);
    RegisterRenderComponents(factory);
    RegisterUIComponents(factory);
}

EngineSystems::EngineSystems(Engine& engine)
    : m_physics(engine), m_navigation(engine), m_tweens(engine), m_ui(engine) {
    m_ui.SetReadsInput(true);
}

}  // namespace engine
