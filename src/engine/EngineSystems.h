// The engine's standard simulation systems in one place: physics, navigation, tweens, the
// canvas UI and the material library (the one a renderer made earlier, else its own). Whoever runs the engine
// (the game, a test, a benchmark) makes one beside its Engine; rendering is added separately, only when there
// is something to draw into.
#pragma once

#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"

#include <memory>

namespace engine {

class ComponentFactory;
class Engine;

// Registers every component type of the engine under its class name.
void RegisterEngineComponents(ComponentFactory& factory);

class EngineSystems {
public:
    explicit EngineSystems(Engine& engine);
    ~EngineSystems();
    EngineSystems(const EngineSystems&) = delete;
    EngineSystems& operator=(const EngineSystems&) = delete;

    PhysicsWorld& Physics() { return m_physics; }
    NavMesh& Navigation() { return m_navigation; }
    TweenSystem& Tweens() { return m_tweens; }
    UISystem& UI() { return m_ui; }
    MaterialLibrary& Materials() { return *m_materials; }

private:
    std::unique_ptr<MaterialLibrary> m_ownMaterials;
    MaterialLibrary* m_materials = nullptr;
    Engine& m_engine;
    PhysicsWorld m_physics;
    NavMesh m_navigation;
    TweenSystem m_tweens;
    UISystem m_ui;
};

}  // namespace engine
