// One headless frame of the level loop, with a level loaded and started.
#include "engine/core/Engine.h"
#include "framework/setting/UserDataDirectory.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameApp.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_LevelLoopFrame(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / "kiv-bench-levelloop";
    // Clears what an earlier run may have left, so the game starts without old user data.
    std::filesystem::remove_all(dataDir);
    engine::Engine engine;
    KivSpace::GameOptions options;
    options.dataDirectory = dataDir;
    options.assetRoots = {KIV_SOURCE_ASSETS_DIR, KIV_BAKED_ASSETS_DIR};
    {
        // The inner scope destroys the app while the engine still exists, and before the data
        // directory is removed below.
        KivSpace::GameApp app(engine, options);
        if (!app.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        // Loading advances with the frames, so the loop runs up to 600 of them, ten seconds of
        // game time. If that is not enough, the state check after StartGame reports it.
        for (int i = 0; i < 600 && KivSpace::Game::Instance()->State != KivSpace::GameState::Loaded; ++i)
            engine.Frame(1.0f / 60.0f);
        KivSpace::Game::Instance()->StartGame();
        if (KivSpace::Game::Instance()->State != KivSpace::GameState::Start) {
            state.SkipWithError("the level did not start");
            return;
        }
        for (auto _ : state)
            engine.Frame(1.0f / 60.0f);
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_LevelLoopFrame);

}  // namespace
