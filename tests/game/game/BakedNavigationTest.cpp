// The build bakes each level's navigation mesh beside its scene; a level read takes the bake,
// since the bake tool sees the same walkable ground the game wakes.
#include "game/GameFixture.h"

#include "engine/core/Log.h"

namespace {

using KivTest::GameFixture;

class BakedNavigation : public GameFixture {};

TEST_F(BakedNavigation, TheFirstLevelTakesItsBakedMeshInsteadOfBuildingOne) {
    Stop();
    engine::LogCapture capture;
    Boot();
    ASSERT_TRUE(RunUntil(
        [&] { return KivSpace::Game::HasInstance() && game().State == KivSpace::GameState::Loaded; }, 1000));
    EXPECT_TRUE(capture.Contains("[Nav] loaded baked navigation mesh for Level_01", spdlog::level::info));
    EXPECT_FALSE(capture.Contains("building it now"));
    EXPECT_FALSE(capture.Contains("[Nav] built navigation mesh"));
}

}  // namespace
