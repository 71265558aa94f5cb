// Reading a level scene file into objects with the game's components, and taking it down again:
// the part of a level load that every key of the file goes through.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "kiv/game/GameApp.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void BM_LoadLevelScene(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::path(KIV_SOURCE_ASSETS_DIR) / "Scenes" / "Level_03.scene";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string scene = text.str();
    if (scene.empty()) {
        state.SkipWithError("no Level_03.scene");
        return;
    }
    engine::Engine engine;
    KivSpace::RegisterGameComponents(engine.Factory());
    // Awake hooks of the game's components complain about the services a bare engine lacks.
    engine::log::SetLevel(spdlog::level::off);
    for (auto _ : state) {
        engine::Scene* loaded =
            engine.LoadScene(scene, "Assets/GameMain/Scenes/Level_03.scene", "Level_03.scene");
        if (loaded) engine.UnloadScene(*loaded);
        engine.Frame(1.0f / 60.0f);  // frees what was destroyed
    }
    engine::log::SetLevel(spdlog::level::info);
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMicrosecond);

}  // namespace
