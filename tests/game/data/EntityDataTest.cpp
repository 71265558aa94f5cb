/*
 * Checks how EntityDataFactory turns table rows and a few arguments into entity data, and the
 * arithmetic of DoorLevelChange. The factory's calls are static and are handed no tables, so a
 * fixture must set up a framework with its tables first. FactoryFixture fills small tables whose
 * results can be worked out by hand, while LevelRowFixture runs the whole game because a racer's
 * render row depends on the level being played. Serial ids come from a shared counter that
 * FactoryFixture resets for each test.
 */
#include "game/GameFixture.h"

#include "engine/core/Log.h"
#include "framework/Framework.h"
#include "framework/datatable/DataTableService.h"
#include "kiv/data/ContactInterfaces.h"
#include "kiv/data/DRLevel.h"
#include "kiv/data/DataRowTypes.h"
#include "kiv/data/EntityDataFactory.h"

#include <sstream>

namespace {

using KivSpace::EntityDataFactory;

// A curve row "\t<id>\tnote\t<v0>\t<v1>..." with `count` values from `value(k)`.
template <typename F>
std::string CurveRow(int id, F value) {
    // The number of values is fixed at a hundred, since a curve row with fewer is refused.
    std::ostringstream s;
    s << "\t" << id << "\tnote";
    for (int k = 0; k < 100; ++k)
        s << "\t" << value(k);
    s << "\n";
    return s.str();
}

// A framework with hand-made tables: curves of fives and tenths, one Player row, one Level row.
class FactoryFixture : public ::testing::Test {
protected:
    std::filesystem::path dir = KivTest::FreshTempDir("factory");
    engine::Engine engine;
    std::unique_ptr<framework::Framework> fw;

    void SetUp() override {
        // The counter is static and outlives a test; without the reset, the ids expected to start
        // at -1 would depend on which tests ran earlier.
        KivSpace::SerialId::Reset();
        fw = std::make_unique<framework::Framework>(engine, framework::FrameworkOptions{dir, {}});
        auto& tables = fw->DataTable();
        // Must come before the tables are created, so that each table name is already tied to its
        // row class.
        KivSpace::RegisterDataRowTypes(tables);
        using framework::DataTableFormat;
        // Each level costs 5 exp, so the running sums are 5, 10, 15 and so on.
        tables.CreateDataTable("PlayerLevel", CurveRow(7, [](int) { return 5; }), DataTableFormat::Text,
                               "PlayerLevel");
        tables.CreateDataTable("PlayerRenderScale", CurveRow(7, [](int) { return 0.1f; }),
                               DataTableFormat::Text, "Scale");
        // Integer division gives three levels per body: levels 0 to 2 use 20001, levels 3 to 5 use
        // 20002.
        tables.CreateDataTable("PlayerRenderLevel", CurveRow(3, [](int k) { return 20001 + k / 3; }),
                               DataTableFormat::Text, "Render");
        // Body 20002 is left without a material row on purpose, for the fallback tested below.
        tables.CreateDataTable("RenderMat", "\t20001\tbody\t300\n", DataTableFormat::Text, "RenderMat");
        // The ids 9 and 11 at the end name no rows in these tables; they only have to be copied.
        tables.CreateDataTable("Player",
                               "\t101\tai\t101\t101\t4\t0.5\t1\t2\t3\t8\t1\t0.5\t3\t9\t1\t2\t7\t9\t11\n",
                               DataTableFormat::Text, "Player");
    }
    void TearDown() override {
        // The framework was given this folder, so it is destroyed before the folder is removed.
        fw.reset();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(FactoryFixture, SerialIdsCountDownFromMinusOne) {
    const auto a = EntityDataFactory::PlayerUIEntityData(5);
    const auto b = EntityDataFactory::PlayerUIEntityData(6);
    const auto c = EntityDataFactory::PlayerUIEntityData(7);
    EXPECT_EQ(a->Id(), -1);
    EXPECT_EQ(b->Id(), -2);
    EXPECT_EQ(c->Id(), -3);
    EXPECT_EQ(c->TypeId(), 1001);
    EXPECT_EQ(c->TargetRenderId, 7);
}

TEST_F(FactoryFixture, LevelsAndCeilingsFollowTheRunningSumOfThresholds) {
    // exp -> (level, ceiling): an exp exactly on a running sum stays at the lower level.
    const std::tuple<int, int, int> cases[] = {{0, 0, 0}, {5, 0, 5}, {6, 1, 10}, {10, 1, 10}, {11, 2, 15}};
    // Exp 6 has passed the sum 5 but not 10, giving level 1 with ceiling 10. Exp 5 has only
    // reached the first sum, so it stays at level 0 with ceiling 5.
    for (const auto& [exp, level, ceil] : cases) {
        EXPECT_EQ(EntityDataFactory::GetLevelWithExp(7, exp), level) << "exp " << exp;
        EXPECT_EQ(EntityDataFactory::ExpUpCeil(7, exp), ceil) << "exp " << exp;
    }
    // Exp 11 is level 2, yet the scale is 1.1, a single step of 0.1 above 1. Exp 5 is still level
    // 0 and keeps the plain 1.0.
    EXPECT_NEAR(EntityDataFactory::GetScaleWithExp(7, 11), 1.1f, 1e-5f);
    EXPECT_NEAR(EntityDataFactory::GetScaleWithExp(7, 5), 1.0f, 1e-5f);
}

TEST_F(FactoryFixture, BodyDataTakesTypeScaleAndMaterialFromTheCurves) {
    const auto level0 = EntityDataFactory::PlayerRenderEntityData(3, 7, 0, nullptr, 9);
    ASSERT_NE(level0, nullptr);
    EXPECT_EQ(level0->TypeId(), 20001);
    // A body's scale range spans one step of its level: 0 to 0.1 at level 0, while level 4 starts
    // after four steps, at 0.4.
    EXPECT_EQ(level0->MinScale, 0.0f);
    EXPECT_NEAR(level0->MaxScale, 0.1f, 1e-6f);
    EXPECT_EQ(static_cast<int>(level0->MatType), 300);
    EXPECT_EQ(level0->SerialId, 9);
    // Level 4 reads curve position 4, and 20001 + 4 / 3 is 20002.
    const auto level4 = EntityDataFactory::PlayerRenderEntityData(3, 7, 4, nullptr, 9);
    EXPECT_EQ(level4->TypeId(), 20002);
    EXPECT_EQ(static_cast<int>(level4->MatType), -1);  // no RenderMat row: the model's own
    EXPECT_NEAR(level4->MinScale, 0.4f, 1e-5f);
}

TEST_F(FactoryFixture, MissingRowsAreReportedWithTheirMessages) {
    engine::LogCapture capture;
    // A missing Player row is an error and yields no data at all.
    EXPECT_EQ(EntityDataFactory::PlayerEntityData(999), nullptr);
    EXPECT_TRUE(capture.Contains("角色配置表数据 编号 '999' 不存在", spdlog::level::err));
    // No move speed table was created here, so the result is an empty optional with only a
    // warning.
    EXPECT_FALSE(EntityDataFactory::GetPlayerMoveSpeed(42, 0).has_value());
    EXPECT_TRUE(capture.Contains("dt null", spdlog::level::warn));
    // Render row 3 exists and scale row 42 does not: the body data is still built, with a minimum
    // scale of 0, so the result can be dereferenced.
    EXPECT_EQ(EntityDataFactory::PlayerRenderEntityData(3, 42, 0, nullptr, 1)->MinScale, 0.0f);
    EXPECT_TRUE(capture.Contains("dtscale null", spdlog::level::warn));
}

TEST_F(FactoryFixture, PlayerDataCopiesTheRacerRowAndTheGuardFacesAway) {
    const auto p = EntityDataFactory::PlayerEntityData(101);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->TypeId(), 101);
    EXPECT_EQ(p->PlayerType, KivSpace::PlayerType::AIPLayer1);
    EXPECT_EQ(p->CheckLevel, 4);
    EXPECT_FLOAT_EQ(p->PursuitDistance, 9.0f);
    EXPECT_EQ(p->AutoAdd, 2);
    EXPECT_EQ(p->PlayerLevelId, 7);
    EXPECT_EQ(p->PlayerRenderLevelID, 9);
    EXPECT_EQ(p->PlayerMoveSpeedId, 11);

    // The guard gets type 101 + 10000 and is turned half a circle from the given yaw: 10 + 180 =
    // 190.
    const auto guard =
        EntityDataFactory::CheckPlayerEntityData(nullptr, {1, 0, 2}, {0, 10, 0}, 101, KivSpace::MatEnum::Two);
    EXPECT_EQ(guard->TypeId(), 10101);
    EXPECT_NEAR(engine::math::QuatToEuler(guard->Rotation).y, 190.0f, 1e-3f);
}

// The arguments are the operation, the door's number and the current level. The result is the
// change to apply, not the new level.
TEST(DoorLevelChange, EachOperationAsksForItsChange) {
    using KivSpace::Caculate;
    EXPECT_EQ(KivSpace::DoorLevelChange(Caculate::Add, 3, 5), 3);
    EXPECT_EQ(KivSpace::DoorLevelChange(Caculate::Reduce, 3, 5), -3);
    EXPECT_EQ(KivSpace::DoorLevelChange(Caculate::Ride, 2, 3), 4);     // 3 -> 7 = 2 x (3 + 1) - 1
    // Levels count from 0, so level 5 stands for 6: 6 / 2 - 1 = 2, a change of -3.
    EXPECT_EQ(KivSpace::DoorLevelChange(Caculate::Except, 2, 5), -3);  // 5 -> 2
    EXPECT_EQ(KivSpace::DoorLevelChange(Caculate::Except, 0, 5), 0);   // a door of zero changes nothing
    // A value that is none of the four operations changes nothing.
    EXPECT_EQ(KivSpace::DoorLevelChange(static_cast<Caculate>(3), 2, 5), 0);
}

// The Level row of the game being played decides the render row of a racer by its colour.
using LevelRowFixture = KivTest::GameFixture;
TEST_F(LevelRowFixture, PlayerDataTakesTheRenderColumnOfItsColour) {
    // The current level's row is read below, so the game has to finish loading first.
    ASSERT_TRUE(WaitForState(KivSpace::GameState::Loaded));
    const auto three = EntityDataFactory::PlayerEntityData(101, {1, 0, 1}, KivSpace::FoodType::Public,
                                                           KivSpace::MatEnum::Three);
    // This colour has no render column of its own, so the id from the Player row stays, as in the
    // call that passes only the type.
    const auto pub = EntityDataFactory::PlayerEntityData(101, {1, 0, 1}, KivSpace::FoodType::Public,
                                                         KivSpace::MatEnum::pub);
    const auto row = EntityDataFactory::PlayerEntityData(101);
    ASSERT_TRUE(three && pub && row);
    EXPECT_EQ(three->PlayerRenderLevelID, game().CurrentGame->GetCurrentLevel()->Render3());
    EXPECT_EQ(pub->PlayerRenderLevelID, row->PlayerRenderLevelID);
    EXPECT_EQ(three->Position, engine::Vec3(1, 0, 1));
}

}  // namespace
