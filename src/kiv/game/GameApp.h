// Puts the game together on an engine: the framework and its registry, the game's own
// components, the game's component types for scene and entity files, the launch scene and the
// start-up procedures. The platform (window or headless loop) drives the engine's frames.
#pragma once

#include "kiv/game/procedure/Procedures.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {
class ComponentFactory;
class Engine;
class EngineSystems;
class LayerTable;
class PhysicsWorld;
}  // namespace engine

namespace framework {
class Framework;
}

namespace KivSpace {

class AdComponent;
class DesktopAnalyticsSdk;
class NativeComponent;
class UserComponent;

struct GameOptions {
    std::filesystem::path dataDirectory;
    std::vector<std::filesystem::path> assetRoots;
    ResourceMode resourceMode = ResourceMode::Package;
};

// Which of the game's layers meet in the physics world.
void SetUpLayerCollisions(const engine::LayerTable& layers, engine::PhysicsWorld& physics);

// Every component type the game's files may name (the engine's own included).
void RegisterGameComponents(engine::ComponentFactory& factory);

class GameApp {
public:
    GameApp(engine::Engine& engine, GameOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Loads the launch scene and enters the first procedure. False when the launch scene is
    // missing or unreadable (logged).
    bool Start();

    engine::Engine& Engine() const { return m_engine; }
    engine::EngineSystems& Systems() const { return *m_systems; }
    framework::Framework& Framework() const { return *m_framework; }
    UserComponent& User() const { return *m_user; }
    AdComponent& AD() const { return *m_ad; }
    NativeComponent& Native() const { return *m_native; }
    const GameOptions& Options() const { return m_options; }

private:
    engine::Engine& m_engine;
    GameOptions m_options;
    std::unique_ptr<engine::EngineSystems> m_systems;  // first in, last out: components use them to the end
    std::unique_ptr<framework::Framework> m_framework;
    std::unique_ptr<UserComponent> m_user;
    std::unique_ptr<AdComponent> m_ad;
    std::unique_ptr<NativeComponent> m_native;
    std::unique_ptr<DesktopAnalyticsSdk> m_analytics;
};

}  // namespace KivSpace
