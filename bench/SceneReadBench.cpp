// Reading a level scene file into objects with the game's components, and taking it down again:
// the part of a level load that every key of the file goes through; and the reading of its text.
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "kiv/game/GameApp.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string LevelText() {
    const std::filesystem::path path =
        std::filesystem::path(KIV_SOURCE_ASSETS_DIR) / "Scenes" / "Level_03.scene";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `firstRead`: the engine forgets the trees of the texts it read before each load, as for a
// level played for the first time; otherwise every load after the first is a replay.
void LoadLevelScene(benchmark::State& state, bool firstRead) {
    const std::string scene = LevelText();
    if (scene.empty()) {
        state.SkipWithError("no Level_03.scene");
        return;
    }
    engine::Engine engine;
    KivSpace::RegisterGameComponents(engine.Factory());
    // Awake hooks of the game's components complain about the services a bare engine lacks.
    engine::log::SetLevel(spdlog::level::off);
    for (auto _ : state) {
        if (firstRead) engine.SceneTexts().Clear();
        engine::Scene* loaded =
            engine.LoadScene(scene, "Assets/GameMain/Scenes/Level_03.scene", "Level_03.scene");
        if (loaded) engine.UnloadScene(*loaded);
        engine.Frame(1.0f / 60.0f);  // frees what was destroyed
    }
    engine::log::SetLevel(spdlog::level::info);
}

void BM_LoadLevelScene(benchmark::State& state) {
    LoadLevelScene(state, false);
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelSceneFirstRead(benchmark::State& state) {
    LoadLevelScene(state, true);
}
BENCHMARK(BM_LoadLevelSceneFirstRead)->Unit(benchmark::kMicrosecond);

// The text alone into its tree: ours, and the library's parser on its own for comparison.
void BM_ParseLevelText(benchmark::State& state) {
    const std::string scene = LevelText();
    for (auto _ : state) {
        nlohmann::json tree;
        std::string error;
        benchmark::DoNotOptimize(engine::ParseJsonText(scene, tree, error));
    }
}
BENCHMARK(BM_ParseLevelText)->Unit(benchmark::kMicrosecond);

void BM_ParseLevelTextWithTheLibrary(benchmark::State& state) {
    const std::string scene = LevelText();
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(scene, nullptr, false, /*ignore_comments=*/true);
        benchmark::DoNotOptimize(tree.is_discarded());
    }
}
BENCHMARK(BM_ParseLevelTextWithTheLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
