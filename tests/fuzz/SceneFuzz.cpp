// A scene file (the same reader builds prefabs): read into a loaded scene on a headless engine
// with every engine component and system, run for a frame (physics, navigation, animation), then
// unloaded. The text is also read as one prefab and instantiated.
#include "FuzzSupport.h"
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
struct World {
    engine::Engine engine;
    std::unique_ptr<engine::EngineSystems> systems;
    World() {
        systems = std::make_unique<engine::EngineSystems>(engine);
        engine::RegisterEngineComponents(engine.Factory());
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivfuzz::QuietLog();
    static World* world = new World();
    engine::Engine& engine = world->engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Scene* scene = nullptr;
    engine::GameObject* object = nullptr;
    if (!text.empty() && text.find("\"roots\"") != std::string_view::npos) {
        scene = engine.LoadScene(text, "Assets/GameMain/Scenes/Fuzz.scene", "Fuzz.scene");
    } else if (auto prefab = engine::Prefab::Parse(text, "Fuzz.prefab")) {
        object = engine.Instantiate(*prefab);
    }
    if (!scene && !object) return 0;
    engine.Frame(0.02f);
    // Freed at the end of the next run's frame.
    if (scene) engine.UnloadScene(*scene);
    if (object) engine.Destroy(*object);
    return 0;
}
