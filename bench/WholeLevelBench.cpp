// A whole level played headless by the auto-player, and one physics step of a level in play.
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "kiv/debug/AutoPlayer.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameApp.h"
#include "kiv/game/MathUtility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

// Headless runs step one physics step per frame, as the game does without a window.
constexpr float kFrame = 0.02f;

struct LevelRun {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "kiv-bench-wholelevel";
    engine::Engine engine;
    std::unique_ptr<KivSpace::GameApp> app;

    LevelRun() {
        std::filesystem::remove_all(dataDir);
        engine::log::SetLevel(spdlog::level::err);
        KivSpace::MathUtility::SetSeed(7);
        KivSpace::GameOptions options;
        options.dataDirectory = dataDir;
        options.assetRoots = {KIV_SOURCE_ASSETS_DIR, KIV_BAKED_ASSETS_DIR};
        app = std::make_unique<KivSpace::GameApp>(engine, options);
        app->Start();
        app->Systems().UI().SetBuildsDrawList(false);  // headless: nothing draws
        engine.SetFramesDrawn(false);
        engine.CreateObjectIn(engine.PersistentScene(), "bot").AddComponent<KivSpace::AutoPlayer>();
    }
    ~LevelRun() {
        app.reset();
        std::filesystem::remove_all(dataDir);
        engine::log::SetLevel(spdlog::level::info);
    }
    KivSpace::GameState State() const { return KivSpace::Game::Instance()->State; }
    bool RunUntil(KivSpace::GameState state, int maxFrames) {
        for (int i = 0; i < maxFrames && State() != state; ++i)
            engine.Frame(kFrame);
        return State() == state;
    }
};

// Simulated seconds per wall-clock second over one whole level, start to finish line.
void BM_WholeLevel(benchmark::State& state) {
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        LevelRun run;
        if (!run.RunUntil(KivSpace::GameState::Start, 600)) {
            state.SkipWithError("the level did not start");
            return;
        }
        const double t0 = run.engine.GetTime().time;
        state.ResumeTiming();
        const auto w0 = std::chrono::steady_clock::now();
        const bool finished = run.RunUntil(KivSpace::GameState::Finish, 50 * 180);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        simulated += run.engine.GetTime().time - t0;
        state.PauseTiming();
        if (!finished) state.SkipWithError("the level did not finish within 180 s");
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["level_seconds"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of a level in play with exactly one physics step in it: every racer moving, its
// trigger and body meeting foods and stage markers, the foods spinning, the bot steering.
void BM_LevelFrameWithOneStep(benchmark::State& state) {
    LevelRun run;
    if (!run.RunUntil(KivSpace::GameState::Start, 600)) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (int i = 0; i < 250; ++i)
        run.engine.Frame(kFrame);  // racers spread out, foods shown
    for (auto _ : state) {
        run.engine.Frame(kFrame);
        if (run.State() != KivSpace::GameState::Start) {
            state.PauseTiming();
            run.RunUntil(KivSpace::GameState::Start, 50 * 10);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LevelFrameWithOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace
