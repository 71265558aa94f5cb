// A level in play allocates nothing in a frame in which no entity is shown or hidden, and a
// bounded amount in the others (an entity shown from its pool, a food taken). Whole levels
// are played, so the frames with a fight, a guard's fall or a tween's completion are judged too. The
// framework hands a frame's show and hide events out in the next frame, so a frame right after a busy one
// counts with the busy ones.
#include "game/GameFixture.h"

#include "app/AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/physics/RestingGrid.h"
#include "engine/tween/TweenSystem.h"
#include "framework/entity/EntityLogic.h"
#include "framework/entity/EntityService.h"
#include "kiv/debug/AutoPlayer.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using KivTest::GameFixture;

// Which entities are shown, and which are loading: equal before and after a frame when the frame
// showed and hid nothing.
struct EntityCensus {
    std::vector<std::pair<int, const framework::EntityLogic*>> shown;
    int loading = 0;

    void Take(engine::Engine& engine) {
        shown.clear();
        std::vector<engine::Scene*> scenes = engine.LoadedScenes();
        scenes.push_back(&engine.PersistentScene());
        std::vector<framework::EntityLogic*> logics;
        for (engine::Scene* scene : scenes)
            for (const auto& root : scene->Roots())
                root->GetComponentsInChildren(logics);
        for (const framework::EntityLogic* logic : logics)
            if (logic->Available()) shown.emplace_back(logic->EntityId(), logic);
        std::sort(shown.begin(), shown.end());
        loading = KivSpace::GameEntry::Entity ? KivSpace::GameEntry::Entity->LoadingCount() : 0;
    }
    bool operator==(const EntityCensus&) const = default;
};

// Notes the instances of `census` in `seen`; true when one of them is new.
bool GrewPools(const EntityCensus& census, std::set<const framework::EntityLogic*>& seen) {
    bool grew = false;
    for (const auto& entry : census.shown)
        grew |= seen.insert(entry.second).second;
    return grew;
}

// Fights the racers have had so far: with one another and with the checkpoints' guards.
int FightsSoFar() {
    if (!KivSpace::PlayerManager::HasInstance()) return 0;
    int fights = 0;
    for (const auto& handle : KivSpace::PlayerManager::Instance()->_playerEntitys)
        if (const KivSpace::PlayerEntity* racer = handle.Get())
            fights += racer->stats.fightsWon + racer->stats.checkFightsWon + racer->stats.checkFightsLost;
    return fights;
}

// The first level played to its end under a seed: the splash going, the ads starting, fights
// between racers and with guards, tweens finishing (a racer's scale punch).
class SteadyFrameAllocations : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SteadyFrameAllocations, AFrameThatShowsAndHidesNothingAllocatesNothing) {
    // Allocations a frame that shows or hides entities may make, at most.
    // A whole level: the busiest frames are the finish (the winner's celebration, the result
    // form), some 520.
    constexpr uint64_t kBusyFrameBound = 1024;
    constexpr float kFrame = 0.02f;   // one physics step per frame, as headless runs play
    constexpr int kMaxFrames = 8000;  // a level takes some 2000
    KivSpace::MathUtility::SetSeed(static_cast<uint64_t>(GetParam()));
    engine->CreateObjectIn(engine->PersistentScene(), "bot").AddComponent<KivSpace::AutoPlayer>();
    ASSERT_TRUE(RunUntil(
        [&] { return KivSpace::Game::HasInstance() && game().State == KivSpace::GameState::Start; }, 1000));
    const auto* tweens = engine->GetService<engine::TweenSystem>();
    ASSERT_NE(tweens, nullptr);
    // Warm up: the pools and scratch buffers grow to the level's needs.
    for (int i = 0; i < 100; ++i)
        engine->Frame(kFrame);
    const uint64_t completionsAtStart = tweens->CompletionsRun();
    int fights = 0;

    EntityCensus before;
    EntityCensus after;
    int quietFrames = 0;
    int busyFrames = 0;
    int growFrames = 0;
    std::set<const framework::EntityLogic*> instances;
    uint64_t worstQuiet = 0;
    int worstQuietFrame = -1;
    uint64_t worstBusy = 0;
    bool lastBusy = true;
    before.Take(*engine);
    GrewPools(before, instances);
    for (int frame = 0; frame < kMaxFrames && game().State == KivSpace::GameState::Start; ++frame) {
        const uint64_t start = kivapp::AllocationsOfThisThread();
        engine->Frame(kFrame);
        const uint64_t made = kivapp::AllocationsOfThisThread() - start;
        fights = std::max(fights, FightsSoFar());
        if (game().State != KivSpace::GameState::Start) break;  // the level's end is no steady frame
        after.Take(*engine);
        const bool busy = !(after == before);
        if (!busy && !lastBusy) {
            ++quietFrames;
            if (made > worstQuiet) {
                worstQuiet = made;
                worstQuietFrame = frame;
            }
        } else if (GrewPools(after, instances)) {
            // A new instance: its asset read and built for the first time, which is how the
            // pools grow to the level's needs.
            ++growFrames;
        } else {
            ++busyFrames;
            worstBusy = std::max(worstBusy, made);
        }
        lastBusy = busy;
        std::swap(before, after);
    }
    ASSERT_GT(quietFrames, 100) << "the level ended or churned too soon to judge steady frames";
    // The run must have gone through what allocated in play before: fights and finished tweens.
    EXPECT_GT(fights, 0) << "no fight in the level: pick a seed whose level has one";
    EXPECT_GT(tweens->CompletionsRun(), completionsAtStart) << "no tween finished in the level";
    EXPECT_EQ(worstQuiet, 0u) << "a frame that showed and hid nothing allocated " << worstQuiet
                              << " times (frame " << worstQuietFrame << " of the run, " << quietFrames
                              << " quiet frames)";
    EXPECT_LE(worstBusy, kBusyFrameBound)
        << "a frame that showed or hid entities allocated " << worstBusy << " times (" << busyFrames
        << " such frames, " << growFrames << " more that made new instances)";
    RecordProperty("worstBusyFrameAllocations", static_cast<int>(worstBusy));
}

// A food that starts to move leaves the resting grid in a frame that may show and hide nothing:
// taking entries out never allocates, however many went in.
TEST(RestingGridAllocations, TakingEntriesOutAllocatesNothing) {
    engine::physics::RestingGrid grid;
    std::vector<int> entries;
    for (int i = 0; i < 300; ++i) {
        const btVector3 at(static_cast<float>(i % 30) * 1.5f, 0.0f, static_cast<float>(i / 30) * 1.5f);
        entries.push_back(grid.Insert(i, at - btVector3(0.5f, 0.5f, 0.5f), at + btVector3(0.5f, 0.5f, 0.5f)));
    }
    const uint64_t start = kivapp::AllocationsOfThisThread();
    for (int entry : entries)
        grid.Remove(entry);
    EXPECT_EQ(kivapp::AllocationsOfThisThread() - start, 0u);
    EXPECT_EQ(grid.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SteadyFrameAllocations, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
