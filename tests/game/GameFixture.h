// A whole game on a headless engine, with its settings in a fresh temporary folder.
#pragma once

#include "engine/core/Engine.h"
#include "framework/Framework.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace KivTest {

// The generator is seeded once per process, so repeated calls with one name still get different
// folders. A leftover folder of the same name is deleted first, so the result is empty.
inline std::filesystem::path FreshTempDir(const std::string& name) {
    static std::mt19937 rng(std::random_device{}());
    auto dir = std::filesystem::temp_directory_path() / ("kiv-" + name + "-" + std::to_string(rng()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The app is built on the engine by reference, so the engine is declared first and outlives it.
class GameFixture : public ::testing::Test {
protected:
    std::filesystem::path dataDir = FreshTempDir("game");
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<KivSpace::GameApp> app;

    void SetUp() override { Boot(); }
    void TearDown() override {
        Stop();
        std::filesystem::remove_all(dataDir);
    }

    // A test may call Stop and Boot again to restart on the same saved data, since only TearDown
    // removes dataDir.
    void Boot(KivSpace::ResourceMode mode = KivSpace::ResourceMode::Package) {
        engine = std::make_unique<engine::Engine>();
        KivSpace::GameOptions options;
        options.dataDirectory = dataDir;
        options.assetRoots = {KIV_SOURCE_ASSETS_DIR, KIV_BAKED_ASSETS_DIR};
        options.resourceMode = mode;
        app = std::make_unique<KivSpace::GameApp>(*engine, options);
        // A failure here returns from Boot alone; when SetUp made the call, the test body is then
        // skipped.
        ASSERT_TRUE(app->Start());
    }
    void Stop() {
        app.reset();
        engine.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0f / 60.0f);
    }
    // Runs frames until `done` holds (at most `limit` frames); false if it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine->Frame(1.0f / 60.0f);
        }
        // Looks once more, so a condition met by the last allowed frame still counts.
        return done();
    }
    KivSpace::Game& game() { return *KivSpace::Game::Instance(); }
    bool WaitForState(KivSpace::GameState s) {
        // HasInstance comes first because game() dereferences the instance.
        return RunUntil([&] { return KivSpace::Game::HasInstance() && game().State == s; });
    }
    // One frame sees the key down and the next sees it up, so a second Press of the same key is a
    // new press.
    void Press(engine::Key key) {
        engine->GetInput().SetKey(key, true);
        Frames(1);
        engine->GetInput().SetKey(key, false);
        Frames(1);
    }
};

}  // namespace KivTest
