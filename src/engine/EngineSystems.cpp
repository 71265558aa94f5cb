/*
 * Fills a component factory from the modules' own registration functions, and builds the
 * simulation systems around one Engine. The constructor shares the engine's MaterialLibrary
 * service or supplies one itself, and the destructor takes back only what was supplied.
 */
#include "engine/EngineSystems.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/core/ComponentFactory.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"

namespace engine {

void RegisterEngineComponents(ComponentFactory& factory) {
    RegisterPhysicsComponents(factory);
    RegisterNavigationComponents(factory);
    RegisterAnimationComponents(factory);
    RegisterRenderComponents(factory);
    RegisterUIComponents(factory);
}

EngineSystems::EngineSystems(Engine& engine)
    : m_engine(engine), m_physics(engine), m_navigation(engine), m_tweens(engine), m_ui(engine) {
    m_ui.SetReadsInput(true);
    m_materials = engine.GetService<MaterialLibrary>();
    if (!m_materials) {
        m_ownMaterials = std::make_unique<MaterialLibrary>();
        m_materials = m_ownMaterials.get();
        engine.SetService<MaterialLibrary>(m_materials);
    }
}

EngineSystems::~EngineSystems() {
    // A library that someone else has set as the service since then stays. This body runs before
    // the members are destroyed, so the engine is not left pointing at a deleted library.
    if (m_ownMaterials && m_engine.GetService<MaterialLibrary>() == m_ownMaterials.get())
        m_engine.SetService<MaterialLibrary>(nullptr);
}

}  // namespace engine
