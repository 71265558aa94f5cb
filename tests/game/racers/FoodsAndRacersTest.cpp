#include "game/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "framework/entity/EntityService.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/foods/FoodsEntity.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/DataManager.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/LevelReader.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/racers/PlayerRenderEntity.h"
#include "kiv/ui/Effect.h"

#include <algorithm>

namespace {

using KivSpace::FoodsLogic;
using KivSpace::FoodsManager;
using KivSpace::FoodType;
using KivSpace::StageIndex;

TEST(LevelReader, SpotsGoToTheRacersInRunsOfTheHalvedShare) {
    // 24 spots, 2 racers, H = 3 (B = 4): 0-3 to racer 0, 4-8 to 1, 9-13 to 0, 14-18 to 1, 19-23 to 0.
    const auto owners = KivSpace::LevelReader::SpotOwners(24, 2, 3);
    std::vector<int> expected;
    for (int c = 0; c < 24; ++c)
        expected.push_back(c < 4 ? 0 : c < 9 ? 1 : c < 14 ? 0 : c < 19 ? 1 : 0);
    EXPECT_EQ(owners, expected);
    // 5 spots, 3 racers, H = 2 (B = 0): one by one, starting with racer 1.
    EXPECT_EQ(KivSpace::LevelReader::SpotOwners(5, 3, 2), (std::vector<int>{1, 2, 0, 1, 2}));
    // H = 1: each racer's share in one run (the first run one shorter).
    EXPECT_EQ(KivSpace::LevelReader::SpotOwners(6, 2, 1), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    // A halving of 0 is a data error and is read as 1 rather than dividing by zero.
    EXPECT_EQ(KivSpace::LevelReader::SpotOwners(6, 2, 0), KivSpace::LevelReader::SpotOwners(6, 2, 1));
}

// A racer built by hand on the game's engine, with levels of 5, 10 and 20 points.
class RacerFixture : public KivTest::GameFixture {
protected:
    KivSpace::PlayerEntity* racer = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(WaitForState(KivSpace::GameState::Loaded));
        racer = engine->CreateObject("racer").AddComponent<KivSpace::PlayerEntity>();
        racer->Data = KivSpace::EntityDataFactory::PlayerEntityData(101);
        racer->_levelExp = {5, 10, 20};
        racer->_totalExpMax = 35;
        racer->RefreshPlayerLevel();
    }
    void Expect(int total, int level, int cur, int size) {
        racer->_curtotalExp = 0;
        racer->AddFoods(total);
        EXPECT_EQ(racer->_curtotalExp, std::min(total, 35)) << total;
        EXPECT_EQ(racer->PlayerLevel, level) << total;
        EXPECT_EQ(racer->_curlevelExp, cur) << total;
        EXPECT_EQ(racer->_curlevelTotalExp, size) << total;
    }
};

TEST_F(RacerFixture, ExperienceSetsTheLevelAndTheBarInsideIt) {
    Expect(5, 0, 5, 5);     // a full bar, still level 0
    Expect(6, 1, 1, 10);    // level 1 starts one point later
    Expect(35, 2, 20, 20);  // full at the top
    Expect(1000, 2, 20, 20);
    racer->ReduceFoods(1000, false);
    EXPECT_EQ(racer->_curtotalExp, 0);
    EXPECT_EQ(racer->PlayerLevel, 0);
}

TEST_F(RacerFixture, DoorsMoveTheRacerByWholeLevelSizes) {
    racer->AddFoods(13);     // level 1, 8 of 10
    racer->ReduceLevel(-3);  // only level 0's 5 points go
    EXPECT_EQ(racer->_curtotalExp, 8);
    EXPECT_EQ(racer->PlayerLevel, 1);
    EXPECT_EQ(racer->_curlevelExp, 3);
    racer->_curtotalExp = 0;
    racer->AddFoods(13);
    racer->ReduceLevel(1);  // level 1's 10 points: 23 points, level 2, 8 of 20
    EXPECT_EQ(racer->_curtotalExp, 23);
    EXPECT_EQ(racer->PlayerLevel, 2);
    EXPECT_EQ(racer->_curlevelExp, 8);
}

TEST_F(RacerFixture, TheRegistryAnswersTheLeaderAndTheNearestQuestions) {
    auto& registry = *KivSpace::PlayerManager::Instance();
    registry.ClearAllCached();
    auto make = [&](float x, int level) {
        auto* p = engine->CreateObject("q").AddComponent<KivSpace::PlayerEntity>();
        p->GetTransform().SetPosition({x, 0, 0});
        p->PlayerLevel = level;
        registry.AddPlayer(*p);
        return p;
    };
    KivSpace::PlayerEntity* me = make(0, 3);
    KivSpace::PlayerEntity* higher = make(8, 5);
    KivSpace::PlayerEntity* lower = make(6, 1);
    make(3, 3);  // same level, nearest
    EXPECT_TRUE(registry.IsMaxLevel(5));
    EXPECT_FALSE(registry.IsMaxLevel(4));
    EXPECT_EQ(registry.GetNearPlayer(*me, 10)->GetTransform().Position().x, 3.0f);
    EXPECT_EQ(registry.GetAttrackPlayer(*me, 10), lower);  // equal or higher levels are ignored
    EXPECT_EQ(registry.GetAttrackPlayer(*me, 5), nullptr);
    (void)higher;
    engine->Destroy(lower->GetGameObject());
    EXPECT_EQ(registry.GetAttrackPlayer(*me, 10), nullptr);  // gone racers are skipped
}

// The food logic over a manager with one row per racer in two stages.
class FoodsFixture : public KivTest::GameFixture {
protected:
    FoodsManager* foods = nullptr;
    KivSpace::RandomFoodsRowComponent* rows[2][2] = {};
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(WaitForState(KivSpace::GameState::Loaded));
        foods = FoodsManager::Instance();
        foods->ClearAllCached();
        foods->Init();
        KivSpace::PlayerManager::Instance()->ClearAllCached();
        const StageIndex stages[2] = {StageIndex::Stage1, StageIndex::Stage2};
        for (int s = 0; s < 2; ++s) {
            engine::GameObject& marker = engine->CreateObject("marker");
            marker.GetTransform().SetPosition({0, 0, 20.0f * s});
            for (int r = 0; r < 2; ++r) {
                rows[s][r] = marker.AddComponent<KivSpace::RandomFoodsRowComponent>();
                rows[s][r]->MatEnum = static_cast<KivSpace::MatEnum>(r + 1);
                rows[s][r]->Init(static_cast<FoodType>(101 + r), false);
                foods->CachedRowComponent(*rows[s][r], stages[s]);
                for (int k = 0; k < 3; ++k)
                    foods->AddRowCompFoods({k * 1.0f, 0, 20.0f * s}, {0, 0, 0}, r, stages[s]);
            }
        }
    }
    FoodsLogic& Spot(int stage, int row, int k) {
        return *rows[stage][row]->CachedFoodLogic[static_cast<size_t>(k)];
    }
};

TEST_F(FoodsFixture, OnlyStageOneRowsWakeAndARacerChangingStageSwapsItsFoods) {
    foods->AwakeStage1Foods();
    EXPECT_FALSE(Spot(0, 0, 0).Empty);
    EXPECT_TRUE(Spot(1, 0, 0).Empty);
    foods->AwakeStageFoods(StageIndex::Stage2, static_cast<FoodType>(101));
    EXPECT_TRUE(Spot(0, 0, 0).Empty);   // racer 101's stage-1 foods vanish
    EXPECT_FALSE(Spot(1, 0, 2).Empty);  // and its stage-2 foods appear at once
    EXPECT_FALSE(Spot(0, 1, 0).Empty);  // the other racer keeps its foods
    EXPECT_EQ(foods->GetPlayerRelivePos(StageIndex::Stage2), engine::Vec3(0, 0, 20));
    EXPECT_EQ(foods->GetPlayerRelivePos(StageIndex::Stage4), engine::Vec3(0));
}

TEST_F(FoodsFixture, TheFoodChoiceTakesARowPickOrTheOldestPublicFoodForLeaders) {
    foods->AwakeStage1Foods();
    Spot(0, 0, 0).HideRender();
    Spot(0, 0, 1).HideRender();
    // Whatever the draw, an empty pick falls back to the first spot with a food.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(foods->GetFoodsLogic(static_cast<FoodType>(101), 0, StageIndex::Stage1), &Spot(0, 0, 2));
    Spot(0, 0, 2).HideRender();
    EXPECT_EQ(foods->GetFoodsLogic(static_cast<FoodType>(101), 0, StageIndex::Stage1), nullptr);
    EXPECT_TRUE(foods->FoodsIsEmpty(static_cast<FoodType>(101), StageIndex::Stage1));

    foods->PublicFoods.AddPublicFood({5, 0, 5}, {0, 0, 0}, {5, 3, 5});
    foods->PublicFoods.AddPublicFood({6, 0, 5}, {0, 0, 0}, {6, 3, 5});
    EXPECT_FALSE(foods->FoodsIsEmpty(static_cast<FoodType>(101), StageIndex::Stage1));  // for everyone
    // No racers are registered, so every level leads: the oldest public food.
    EXPECT_EQ(foods->GetFoodsLogic(static_cast<FoodType>(102), 0, StageIndex::Stage1)->Position,
              engine::Vec3(5, 0, 5));
    auto* leader = engine->CreateObject("leader").AddComponent<KivSpace::PlayerEntity>();
    leader->PlayerLevel = 4;
    KivSpace::PlayerManager::Instance()->AddPlayer(*leader);
    FoodsLogic* pick = foods->GetFoodsLogic(static_cast<FoodType>(102), 1, StageIndex::Stage1);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->FoodType, rows[0][1]);  // a racer below the leader gets a row food
    // A taken public food is gone for good.
    foods->PublicFoods.GetFoodsLogic()->HideRender();
    EXPECT_EQ(foods->PublicFoods.FoodsCount(), 1);
}

TEST_F(FoodsFixture, ATakenRowFoodComesBackAfterTheRefreshTimeOnlyWhileAwake) {
    foods->AwakeStage1Foods();
    const KivSpace::FoodsRowComponent& row = *rows[0][0];
    EXPECT_EQ(row.EmptySpots(), 0);
    FoodsLogic& spot = Spot(0, 0, 0);
    spot.HideRender();
    EXPECT_EQ(row.EmptySpots(), 1);
    const float refresh = KivSpace::DataManager::Instance()->FoodAutoRefreshTime;
    foods->Update(refresh * 0.5f);
    EXPECT_TRUE(spot.Empty);
    foods->Update(refresh * 0.6f);
    EXPECT_FALSE(spot.Empty);
    EXPECT_EQ(row.EmptySpots(), 0);
    spot.AwakeRender(false);
    EXPECT_EQ(row.EmptySpots(), 1);
    foods->Update(refresh * 2.0f);
    EXPECT_TRUE(spot.Empty);                 // asleep: no refill
    EXPECT_EQ(rows[1][0]->EmptySpots(), 3);  // a stage not reached yet: all empty
}

TEST(EmptySpots, TheSetFindsItsSlotsInOrderAcrossWordsAndCountsEachOnce) {
    KivSpace::EmptySpots set;
    const std::vector<size_t> slots = {0, 5, 10, 63, 64, 65, 127, 200};
    for (size_t slot : slots) {
        set.Set(slot, true);
        set.Set(slot, true);  // a second time counts nothing
    }
    EXPECT_EQ(set.Count(), static_cast<int>(slots.size()));
    std::vector<size_t> seen;
    for (size_t i = set.Next(0, 300); i < 300; i = set.Next(i + 1, 300))
        seen.push_back(i);
    EXPECT_EQ(seen, slots);
    EXPECT_EQ(set.Next(40, 300), 63u);
    EXPECT_EQ(set.Next(66, 300), 127u);
    EXPECT_EQ(set.Next(66, 100), 100u);  // none before the end
    EXPECT_EQ(set.Next(201, 300), 300u);
    set.Set(64, false);
    set.Set(64, false);
    set.Set(300, false);  // never set: nothing to take away
    EXPECT_EQ(set.Count(), static_cast<int>(slots.size()) - 1);
    EXPECT_EQ(set.Next(11, 300), 63u);
    EXPECT_EQ(set.Next(64, 300), 65u);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.Next(0, 300), 300u);
}

TEST_F(FoodsFixture, OnlyTheTakenSpotsOfARowRunTheirClocksAndRefillInTurn) {
    foods->AwakeStage1Foods();
    KivSpace::FoodsRowComponent& row = *rows[0][0];
    for (int k = 3; k < 140; ++k)  // spots over several words of the row's set
        foods->AddRowCompFoods({k * 1.0f, 0, 0}, {0, 0, 0}, 0, StageIndex::Stage1);
    const int count = static_cast<int>(row.CachedFoodLogic.size());
    for (int k = 3; k < count; ++k)
        Spot(0, 0, k).AwakeRender(true);
    ASSERT_EQ(row.EmptySpots(), 0);
    const float refresh = KivSpace::DataManager::Instance()->FoodAutoRefreshTime;
    const std::vector<int> early = {1, 63, 64, 139};
    const std::vector<int> late = {0, 70, 128};
    for (int k : early)
        Spot(0, 0, k).HideRender();
    foods->Update(refresh * 0.6f);
    for (int k : late)
        Spot(0, 0, k).HideRender();
    EXPECT_EQ(row.EmptySpots(), static_cast<int>(early.size() + late.size()));
    foods->Update(refresh * 0.6f);  // the early ones are due, the late ones not yet
    for (int k = 0; k < count; ++k) {
        const bool empty = std::find(late.begin(), late.end(), k) != late.end();
        ASSERT_EQ(Spot(0, 0, k).Empty, empty) << k;
    }
    EXPECT_EQ(row.EmptySpots(), static_cast<int>(late.size()));
    EXPECT_FALSE(row.FoodsIsEmpty());
    foods->Update(refresh * 0.6f);
    EXPECT_EQ(row.EmptySpots(), 0);
    for (int k = 0; k < count; ++k)
        Spot(0, 0, k).AwakeRender(false);
    EXPECT_TRUE(row.FoodsIsEmpty());
}

TEST_F(FoodsFixture, ARowKnowsWhetherItsSpotsLieInTrackOrder) {
    KivSpace::FoodsRowComponent& row = *rows[1][0];
    EXPECT_TRUE(row.SpotsAlongTrack());  // side by side at one z
    foods->AddRowCompFoods({0, 0, 25.0f}, {0, 0, 0}, 0, StageIndex::Stage2);
    EXPECT_TRUE(row.SpotsAlongTrack());
    foods->AddRowCompFoods({0, 0, 24.0f}, {0, 0, 0}, 0, StageIndex::Stage2);  // one behind the last
    EXPECT_FALSE(row.SpotsAlongTrack());
    row.ClearAllCached();
    EXPECT_TRUE(row.SpotsAlongTrack());
}

TEST_F(FoodsFixture, ASpotOutlivingItsRowsListCountsNowhere) {
    foods->AwakeStage1Foods();
    KivSpace::FoodsRowComponent& row = *rows[0][0];
    const std::shared_ptr<FoodsLogic> held = row.CachedFoodLogic.front();  // a racer heading for it
    row.ClearAllCached();
    EXPECT_EQ(row.EmptySpots(), 0);
    held->HideRender();
    held->ShowRender();
    held->HideRender();
    EXPECT_EQ(row.EmptySpots(), 0);
}

TEST_F(FoodsFixture, ASpotEmptiedWhileItsEntityLoadsEndsWithNoEntity) {
    foods->AwakeStage1Foods();
    FoodsLogic& spot = Spot(0, 0, 0);
    ASSERT_FALSE(spot.Empty);
    spot.HideRender();  // before the food entity arrived
    Frames(5);          // the entity comes in and is told its spot is empty
    EXPECT_EQ(spot.RenderId, 0);
    EXPECT_TRUE(spot.Empty);
}

TEST_F(FoodsFixture, ClearingForgetsEveryStageUntilTheNextInit) {
    foods->ClearAllCached();
    EXPECT_TRUE(foods->RowComponents.empty());
    for (StageIndex s : KivSpace::kStages)
        EXPECT_EQ(foods->GetPlayerRelivePos(s), engine::Vec3(0));
    foods->Init();
    EXPECT_EQ(foods->RowComponents.size(), 5u);
}

}  // namespace

namespace {

// A level being played, with its racers shown and their bodies arrived.
class RaceFixture : public KivTest::GameFixture {
protected:
    std::vector<KivSpace::PlayerEntity*> ai;
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(WaitForState(KivSpace::GameState::Loaded));
        game().StartGame();
        Frames(10);
        for (const auto& h : KivSpace::PlayerManager::Instance()->_playerEntitys)
            if (KivSpace::PlayerEntity* p = h.Get();
                p && p->Data && p->Data->PlayerType != KivSpace::PlayerType::MyPlayer)
                ai.push_back(p);
        ASSERT_GE(ai.size(), 2u);
        std::sort(ai.begin(), ai.end(), [](auto* a, auto* b) { return a->Id() < b->Id(); });
    }
    // Puts a racer one point into level `level`.
    static void SetLevel(KivSpace::PlayerEntity& p, int level) {
        int exp = 1;
        for (int i = 0; i < level; ++i)
            exp += p._levelExp[static_cast<size_t>(i)];
        p._curtotalExp = exp;
        p.RefreshPlayerLevel();
    }
    static engine::Collider& HitBox(KivSpace::PlayerEntity& p) {
        auto* hitBox =
            p.PlayerRenderEntity->GetGameObject().GetComponentInChildren<KivSpace::RenderCollider>();
        return *hitBox->GetGameObject().GetComponent<engine::Collider>();
    }
    int BodiesOf(const KivSpace::PlayerEntity& p) const {
        int n = 0;
        std::vector<KivSpace::PlayerRenderEntity*> bodies;
        for (const auto& r : engine->PersistentScene().Roots())
            r->GetComponentsInChildren(bodies);
        for (auto* b : bodies)
            if (b->Available() && b->Racer() == &p) ++n;
        return n;
    }
};

TEST_F(RaceFixture, TheHigherLevelStrikesAndTheLowerIsThrownBackAMomentLater) {
    KivSpace::PlayerEntity& low = *ai[0];  // the smaller entity id: its body handles the meeting
    KivSpace::PlayerEntity& high = *ai[1];
    // Both stay below their checkpoint levels, so neither sets out for the line meanwhile.
    SetLevel(low, 1);
    SetLevel(high, 4);
    Frames(10);  // the new bodies arrive
    ASSERT_TRUE(low.PlayerRenderEntity && high.PlayerRenderEntity);
    ASSERT_LT(low.PlayerLevel, high.PlayerLevel);
    low.PlayerRenderEntity->ColliderWithOther(HitBox(high));
    EXPECT_EQ(high.CurrentState(), KivSpace::PlayerState::PlayerAttrack);
    EXPECT_NE(low.CurrentState(), KivSpace::PlayerState::PlayerBeAttrack);  // not yet
    EXPECT_TRUE(low.AttrackProtect && high.AttrackProtect);
    for (int i = 0; i < 20; ++i)
        Frames(1);  // a third of a second
    EXPECT_EQ(low.CurrentState(), KivSpace::PlayerState::PlayerBeAttrack);
    EXPECT_GE(high.stats.fightsWon, 1);  // it may meet the third racer on its own, too
    EXPECT_GE(low.stats.fightsLost, 1);
}

TEST_F(RaceFixture, TheHitEffectShowsWhereTheLoserIsWhenItIsThrown) {
    KivSpace::PlayerEntity& low = *ai[0];
    KivSpace::PlayerEntity& high = *ai[1];
    SetLevel(low, 1);
    SetLevel(high, 4);
    Frames(10);
    low.PlayerRenderEntity->ColliderWithOther(HitBox(high));
    // The loser is carried off before the blow lands.
    const engine::Vec3 before = low.BeAttrackPoint();
    low.GetTransform().SetPosition(low.GetTransform().Position() + engine::Vec3(0.0f, 0.0f, 25.0f));
    ASSERT_TRUE(RunUntil([&] { return low.CurrentState() == KivSpace::PlayerState::PlayerBeAttrack; }, 30));
    const engine::Vec3 thrownAt = low.BeAttrackPoint();
    Frames(3);
    std::vector<KivSpace::Effect*> effects;
    if (engine::GameObject* root = engine->Find("Entity Group - Effect"))
        root->GetComponentsInChildren(effects);
    int hits = 0;
    for (const KivSpace::Effect* e : effects) {
        if (!e->Available() || !e->m_EntityData || e->m_EntityData->TypeId() != 60007) continue;
        ++hits;
        const engine::Vec3 p = e->CachedTransform().Position();
        EXPECT_LT(glm::distance(p, thrownAt), 4.5f);  // within the effect's scatter of 3 either way
        EXPECT_GT(glm::distance(p, before), 15.0f);
    }
    EXPECT_EQ(hits, 1);
}

TEST_F(RaceFixture, EqualLevelsDoNotFightAndOnlyOneBodyHandlesAMeeting) {
    KivSpace::PlayerEntity& a = *ai[0];
    KivSpace::PlayerEntity& b = *ai[1];
    SetLevel(a, 3);
    SetLevel(b, 3);
    a.PlayerRenderEntity->ColliderWithOther(HitBox(b));
    EXPECT_FALSE(a.AttrackProtect || b.AttrackProtect);
    SetLevel(b, 5);
    Frames(10);
    b.PlayerRenderEntity->ColliderWithOther(HitBox(a));  // the larger id's body lets it pass
    EXPECT_FALSE(a.AttrackProtect || b.AttrackProtect);
}

TEST_F(RaceFixture, ARacerKeepsOnlyTheBodyOfItsNewestRequest) {
    KivSpace::PlayerEntity& r = *ai[0];
    r.RefreshPlayerRender();
    r.RefreshPlayerRender();
    const int newest = r._serialId;
    Frames(10);
    ASSERT_TRUE(r.PlayerRenderEntity);
    EXPECT_EQ(r.PlayerRenderEntity->Data->SerialId, newest);
    EXPECT_EQ(BodiesOf(r), 1);  // the overtaken bodies hid themselves on arrival
}

}  // namespace
