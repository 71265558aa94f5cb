/*
 * Stages checkpoints and their guards on the obstacle fixture and plays racers against them. A
 * checkpoint is built first, its guard then appears some frames later and is found by the
 * checkpoint it reports, and only after that do racers touch it. Fights are started by calling the
 * racer's contact method directly, and time is then advanced in small slices to either side of the
 * moment under test. Ownership lives in the checkpoint's `foodType`, which decides who fights, who
 * walks through and which row a computer racer picks. The row test uses bricks in place of guarded
 * checkpoints and asks the manager directly.
 */
#include "game/ObstacleFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "kiv/racers/AIPlayerEntity.h"
#include "kiv/racers/MyPlayerEntity.h"
#include "kiv/racers/states/CheckState.h"
#include "kiv/stage/BrickComponent.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/CheckPlayerEntity.h"
#include "kiv/stage/CheckRowComponent.h"
#include "kiv/ui/ColorManager.h"
#include "kiv/ui/Effect.h"

#include <set>

namespace {

using namespace KivSpace;
using engine::Vec3;
using S = PlayerState;

// Shared by the fight, passage, look and row tests. The usual order is `Checkpoint`, then
// `GuardOf`, then the racers, since a contact needs a guard that is already on the stage.
class Guards : public KivTest::ObstacleFixture {
protected:
    // A row of one checkpoint at `at`, guarded by a guard of `need`; its pad wears the owner's colour.
    CheckComponent& Checkpoint(const Vec3& at, int need, MatEnum mat = MatEnum::None) {
        engine::GameObject& rowObject = engine->CreateObject("row");
        rowObject.GetTransform().SetPosition(at);
        engine::GameObject& point = engine->CreateObject("check", &rowObject);
        engine->CreateObject("pad", &point).AddComponent<engine::MeshRenderer>();
        // The object stays inactive while the component is added and its fields are filled, so
        // that by the time it is switched on the need level and colour are in place. Setting them
        // after activation would let the component start with its defaults.
        point.SetActive(false);
        auto* check = point.AddComponent<CheckComponent>();
        check->RenderID = 10101;
        check->CheckNeedLevel = need;
        check->MatEnum = mat;
        point.SetActive(true);
        // The row component comes last, when the checkpoint is already a child of the row object
        // and active.
        rowObject.AddComponent<CheckRowComponent>();  // registers with the stage-one rows
        return *check;
    }
    // Waits for the guard that belongs to this very checkpoint. Comparing the checkpoint pointer
    // matters as soon as several guards are out, because they share one asset name. When the wait
    // runs out the result is null, so callers assert on it before going on.
    CheckPlayerEntity* GuardOf(const CheckComponent& check) {
        CheckPlayerEntity* found = nullptr;
        RunUntil(
            [&] {
                for (CheckPlayerEntity* g : Shown<CheckPlayerEntity>("CheckPlayer"))
                    if (g->GetCheckComponent() == &check) found = g;
                return found != nullptr;
            },
            10);
        return found;
    }
    // Gives the racer's own sphere collider, the one to hand to a guard's trigger methods when a
    // test plays the physics callback itself.
    engine::Collider& TriggerOf(PlayerEntity& r) {
        return *r.GetGameObject().GetComponent<engine::SphereCollider>();
    }
};

// One fight: the racer's level, the level the guard needs and the expected outcome. `name` becomes
// the suffix of the test's name, so it must be unique and hold only letters and digits.
struct FightCase {
    const char* name;
    int level;
    int need;
    bool wins;
};

class GuardFights : public Guards, public ::testing::WithParamInterface<FightCase> {};

TEST_P(GuardFights, TheFirstBlowHalfAnIntervalInDecidesByTheNeedLevel) {
    const FightCase& c = GetParam();
    CheckComponent& check = Checkpoint({0, 0, 40}, c.need);
    CheckPlayerEntity* guard = GuardOf(check);
    ASSERT_NE(guard, nullptr);
    // The waits below are cut to this interval. Half of 0.6 s is 0.3 s, so the first check at 0.28
    // s comes just before the blow and the second at 0.32 s just after it. Another interval in the
    // asset would make those waits meaningless, hence the hard stop.
    ASSERT_EQ(guard->_fightOnceInterval1, 0.6f);  // the guard asset's
    auto& racer = Racer<AIPlayerEntity1>(101, {0, 0, 37}, c.level);
    Step(2);

    racer.CheckWithPlayer(*guard);
    EXPECT_TRUE(racer.IsInState(S::PlayerCheckFight));
    // A guard takes on one racer at a time: from the start of the fight it refuses another.
    EXPECT_FALSE(guard->CanFight());
    Seconds(0.28f);
    EXPECT_FALSE(guard->_fightOver);
    Seconds(0.04f);
    ASSERT_TRUE(guard->_fightOver);

    if (c.wins) {
        Step(2);
        // Racer 9 against need 5 keeps 4, and racer 5 against need 5 is left with 0. A winner
        // takes over the checkpoint's food type and colour in the same moment.
        EXPECT_EQ(racer.PlayerLevel, c.level - c.need);  // it pays the need level
        EXPECT_EQ(check.foodType, racer.Data->FoodType);
        EXPECT_EQ(check.MatEnum, racer.Data->MatEnum);
        EXPECT_FALSE(check.HasPlayerRender);
        engine::PropertyBlock block;
        // Child 0 is the pad made in `Checkpoint`. Its colour is read from the renderer's property
        // block, where the takeover writes it.
        check.GetGameObject().GetChild(0)->GetComponent<engine::MeshRenderer>()->GetPropertyBlock(block);
        engine::Vec4 colour;
        ASSERT_TRUE(block.GetColor("_Color", colour));
        EXPECT_EQ(colour, ColorManager::Instance()->GetColorWithFoodType(racer.Data->MatEnum));
        EXPECT_FALSE(guard->BlockCollider->Enabled());
        guard->IsEnableCollider(true);  // a beaten guard stays open
        EXPECT_FALSE(guard->BlockCollider->Enabled());
        Step(2);
        EXPECT_FALSE(racer.IsInState(S::PlayerCheckFight));  // its event arrived
        EXPECT_EQ(racer.stats.checkFightsWon, 1);
        Seconds(1.1f);
        EXPECT_FALSE(guard->Available());  // flown off
    } else {
        // Now 0.46 s into the fight. The blow fell at about 0.3 s and lands at about 0.5 s, so the
        // racer is still fighting here and is thrown back by the next check at 0.56 s.
        Seconds(0.14f);  // the blow lands 0.2 s after it falls
        EXPECT_TRUE(racer.IsInState(S::PlayerCheckFight));
        Seconds(0.1f);
        ASSERT_TRUE(racer.IsInState(S::PlayerBeAttrack)) << ToString(racer.CurrentState());
        EXPECT_EQ(racer.PlayerLevel, c.level);
        // The push speed travels through the state machine's data under this key. The fallback of
        // 0 makes a missing entry fail the comparison.
        EXPECT_EQ(racer.PlayerFsm->GetDataOr<float>("PlayerBeAtrrackSpeed", 0.0f), 20.0f);
        EXPECT_TRUE(
            FoodsManager::Instance()->PublicFoods.CachedFoodLogic.empty());  // a guard's blow spills nothing
        EXPECT_EQ(check.foodType, FoodType::Public);
        EXPECT_TRUE(check.HasPlayerRender);
        EXPECT_TRUE(guard->Available());
        EXPECT_EQ(racer.stats.checkFightsLost, 1);
        EXPECT_FALSE(guard->CanFight());
        // This brings the clock to 0.88 s since the fight began, when the guard accepts a
        // challenger again.
        Seconds(0.32f);
        EXPECT_TRUE(guard->CanFight());  // ready for the next one
    }
}

// The first two cases pin the border: a level equal to the need wins, one below it loses.
// `LevelZero` uses the smallest need that a racer without levels can fail.
INSTANTIATE_TEST_SUITE_P(Outcomes, GuardFights,
                         ::testing::Values(FightCase{"AtTheNeed", 5, 5, true},
                                           FightCase{"OneBelow", 4, 5, false},
                                           FightCase{"WellAbove", 9, 5, true},
                                           FightCase{"LevelZero", 0, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Guards, TheOwnerAndRacersFromBehindWalkThroughWhileOthersAreBlocked) {
    CheckComponent& check = Checkpoint({0, 0, 40}, 3);
    CheckPlayerEntity* guard = GuardOf(check);
    ASSERT_NE(guard, nullptr);
    auto& owner = Racer<MyPlayerEntity>(100, {0, 0, 37}, 0);
    auto& other = Racer<AIPlayerEntity1>(101, {2, 0, 37}, 0);
    // Owning is nothing more than equal food types. The owner has level 0 against a need of 3 and
    // would lose a fight, so passing without one can only come from ownership.
    check.foodType = owner.Data->FoodType;

    owner.CheckWithPlayer(*guard);
    EXPECT_FALSE(owner.IsInState(S::PlayerCheckFight));
    EXPECT_FALSE(guard->BlockCollider->Enabled());
    // Leaving the guard's box closes it again. Without this the owner would leave the way open for
    // whoever comes next.
    owner.OnTriggerExit(*guard->GetGameObject().GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(guard->BlockCollider->Enabled());

    // The guard faces the way racers come from; one heading the way it faces is let past.
    const Vec3 guardForward = guard->CachedTransform().Forward();
    // Turned against the guard's forward, the racer comes at its face and stays blocked. The same
    // racer at the same spot is let through below once only its heading is reversed, so heading
    // alone makes the difference.
    other.GetTransform().SetRotation(engine::math::LookRotation(-guardForward, engine::math::kUp));
    guard->OnTriggerStay(TriggerOf(other));
    EXPECT_TRUE(guard->BlockCollider->Enabled());
    other.GetTransform().SetRotation(engine::math::LookRotation(guardForward, engine::math::kUp));
    guard->OnTriggerStay(TriggerOf(other));
    EXPECT_FALSE(guard->BlockCollider->Enabled());
    guard->OnTriggerExit(TriggerOf(other));
    EXPECT_TRUE(guard->BlockCollider->Enabled());
}

TEST_F(Guards, AGuardIsAsBigAsItsNeedWearsItAndTheAuraOfItsOwnersColour) {
    // Pairs of checkpoint colour and expected effect type. `None` and `pub` share one aura, since
    // neither stands for a racer's colour.
    const std::pair<MatEnum, int> auras[] = {
        {MatEnum::Three, 60012}, {MatEnum::One, 60010}, {MatEnum::None, 60014}, {MatEnum::pub, 60014}};
    for (const auto& [mat, aura] : auras) {
        CheckComponent& check = Checkpoint({0, 0, 40}, 7, mat);
        CheckPlayerEntity* guard = GuardOf(check);
        ASSERT_NE(guard, nullptr);
        Frames(3);
        EXPECT_EQ(guard->_playerLevel->Text(), "7");
        EXPECT_FLOAT_EQ(guard->CachedTransform().LocalScale().x, EntityDataFactory::GetScaleWithExp(1000, 7));
        // It faces back along the track, the way racers come.
        EXPECT_LT(guard->CachedTransform().Forward().z, -0.99f);
        std::vector<Effect*> effects;
        guard->GetGameObject().GetComponentsInChildren(effects, false);
        ASSERT_EQ(effects.size(), 1u) << static_cast<int>(mat);
        EXPECT_EQ(effects[0]->m_EntityData->TypeId(), aura);
        // All rounds build at the same point, so the old guard is taken off and a frame run before
        // the next one is set up.
        guard->HideSelf();
        Frames(1);
    }
}

TEST_F(Guards, AComputerRacerChoosesTheRowWithFewestCheckpointsLeftOrAnyRow) {
    // Three rows of two checkpoints: racer 101 owns none of the first, one of the second.
    std::vector<CheckRowComponent*> rows;
    for (int r = 0; r < 3; ++r) {
        engine::GameObject& rowObject = engine->CreateObject("row");
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& p = engine->CreateObject("check", &rowObject);
            p.SetActive(false);
            p.AddComponent<BrickComponent>();  // no guards to load
            p.SetActive(true);
        }
        rows.push_back(rowObject.AddComponent<CheckRowComponent>());
    }
    // The checkpoints left for 101 are 2, 1 and 2, so row 1 is its easiest. For 102 they are 2, 2
    // and 1, which gives row 2.
    const FoodType mine = FoodTypeOf(101);
    rows[1]->CachedCheckNode[0]->foodType = mine;
    rows[2]->CachedCheckNode[0]->foodType = FoodTypeOf(102);
    CheckManager& checks = *CheckManager::Instance();
    EXPECT_EQ(checks.GetMinRow(mine, StageIndex::Stage1), 1);
    EXPECT_EQ(checks.GetMinRow(FoodTypeOf(102), StageIndex::Stage1), 2);
    EXPECT_EQ(checks.GetMinRow(FoodTypeOf(103), StageIndex::Stage1), 0);  // all tied: the first
    EXPECT_EQ(checks.GetMinRow(mine, StageIndex::Stage2), 0);             // no rows there
    // The first checkpoint of row 1 already belongs to the asker, so the second is handed out. For
    // a stage without rows the answer is null, whereas `GetMinRow` gives 0 there, so a row number
    // alone does not prove that a row exists.
    EXPECT_EQ(checks.GetCheckPoint(1, mine, StageIndex::Stage1), rows[1]->CachedCheckNode[1].Get());
    EXPECT_EQ(checks.GetCheckPoint(0, mine, StageIndex::Stage2), nullptr);

    auto& racer = Racer<AIPlayerEntity1>(101, {0, 0, 30}, 8);
    racer.Data->MinCheckRandom = 1.0f;  // always the easiest row
    for (int i = 0; i < 5; ++i) {
        racer.ChangeState(S::PlayerCheck);
        EXPECT_EQ(dynamic_cast<PlayerCheck*>(racer.PlayerFsm->CurrentState)->CheckRow, 1);
        // Leaving for idle makes the next change a fresh entry into the check state, and the row
        // is chosen on entry. Staying in it would read the same choice again.
        racer.ChangeState(S::PlayerIdle);
    }
    racer.Data->MinCheckRandom = 0.0f;  // any row
    std::set<int> chosen;
    // With three equally likely rows, 30 draws miss one of them about once in 60,000 runs.
    for (int i = 0; i < 30; ++i) {
        racer.ChangeState(S::PlayerCheck);
        chosen.insert(dynamic_cast<PlayerCheck*>(racer.PlayerFsm->CurrentState)->CheckRow);
        racer.ChangeState(S::PlayerIdle);
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
}

}  // namespace
