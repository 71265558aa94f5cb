/*
 * Checks the racers' state machines at three depths: which states each machine registers, how the
 * racers of a loaded level react to stick, keys and falls, and how single states behave for racers
 * assembled by hand. In the level tests the game's own frames drive everything. In the hand-built
 * ones a helper updates each machine and then runs one engine frame, so a count of steps times dt
 * gives seconds. Both kinds work on shared singletons such as PlayerManager and FoodsManager, so
 * their fixtures wait for the loaded state before touching them. Data for a state goes onto its
 * machine's blackboard before the state change, because the state reads it on entry.
 */
#include "game/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/CharacterMovement.h"
#include "engine/ui/Joystick.h"
#include "framework/config/ConfigService.h"
#include "framework/entity/EntityService.h"
#include "framework/event/EventService.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/DataManager.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/LevelReader.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/AIPlayerEntity.h"
#include "kiv/racers/MyPlayerEntity.h"
#include "kiv/racers/PlayerMachines.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/racers/PlayerRenderEntity.h"
#include "kiv/racers/states/CheckState.h"
#include "kiv/racers/states/CombatStates.h"
#include "kiv/racers/states/EndStates.h"
#include "kiv/racers/states/EscapPursuitStates.h"
#include "kiv/racers/states/FindFoodsState.h"
#include "kiv/racers/states/IdleStates.h"
#include "kiv/racers/states/RunStates.h"
#include "kiv/stage/BrickComponent.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/CheckManager.h"
#include "kiv/stage/CheckRowComponent.h"
#include "kiv/stage/GameCheckFightEvent.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <typeindex>

namespace {

using namespace KivSpace;
using engine::Vec3;
using S = PlayerState;

// Leaves height out, so a racer that is still dropping onto the track or hopping counts as being
// where it stands: (0, 5, 0) and (3, 0, 4) are 5 apart.
float FlatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

// Machines ----------------------------------------------------------------------------------------

using Registration = std::vector<std::pair<S, std::type_index>>;

// Gives the expected half of a comparison with Registered. It holds the exact type T, so a machine
// that registered a subclass or a base of T under the same key does not match.
template <typename T>
std::pair<S, std::type_index> Reg(S key) {
    return {key, std::type_index(typeid(T))};
}

// Dereferencing inside typeid yields the type of the object itself, not of the pointer it is
// stored under. The order of States() is kept, so comparing two of these lists checks the order of
// registration as well as its content.
Registration Registered(const PlayerFsm& fsm) {
    Registration out;
    for (const auto& [key, state] : fsm.States())
        out.emplace_back(key, std::type_index(typeid(*state)));
    return out;
}

TEST(RacerMachines, EachKindRegistersItsOwnStatesInItsOwnOrder) {
    engine::Engine engine;
    // One entity serves as owner for all the machines here; they are only constructed and listed,
    // never updated.
    auto* owner = engine.CreateObject("racer").AddComponent<AIPlayerEntity1>();
    const Registration ai2 = {Reg<AIPlayerIdle1>(S::PlayerIdle),
                              Reg<PlayerSuccess>(S::PlayerSuccess),
                              Reg<AIPlayerFail>(S::PlayerFail),
                              Reg<PlayerFindFoods>(S::PlayerFindFoods),
                              Reg<PlayerCheck>(S::PlayerCheck),
                              Reg<PlayerEscap>(S::PlayerEscap),
                              Reg<AIPlayerAttrack1>(S::PlayerAttrack),
                              Reg<AIPlayerBeAttrack1>(S::PlayerBeAttrack),
                              Reg<AIPlayerCheckFight1>(S::PlayerCheckFight)};
    Registration ai3 = ai2;
    // Index 6 lies between PlayerEscap (5) and PlayerAttrack, which moves to 7; the rest of the
    // two lists is the same.
    ai3.insert(ai3.begin() + 6, Reg<PlayerPursuit>(S::PlayerPursuit));

    EXPECT_EQ(
        Registered(MyPlayerFsm(owner)),
        (Registration{Reg<MyPlayerIdle>(S::PlayerIdle), Reg<PlayerSuccess>(S::PlayerSuccess),
                      Reg<MyPlayerRun>(S::PlayerRun), Reg<MyPlayerFail>(S::PlayerFail),
                      Reg<MyPlayerAttrack>(S::PlayerAttrack), Reg<MyPlayerBeAttrack>(S::PlayerBeAttrack),
                      Reg<MyPlayerCheckFight>(S::PlayerCheckFight)}));
    // Kind 1 has neither PlayerEscap nor PlayerPursuit, which the next test uses to ask for a
    // state that is not there.
    EXPECT_EQ(
        Registered(AIPlayerFsm1(owner)),
        (Registration{Reg<PlayerSuccess>(S::PlayerSuccess), Reg<AIPlayerFail>(S::PlayerFail),
                      Reg<AIPlayerIdle1>(S::PlayerIdle), Reg<PlayerFindFoods>(S::PlayerFindFoods),
                      Reg<AIPlayerCheckFight1>(S::PlayerCheckFight), Reg<PlayerCheck>(S::PlayerCheck),
                      Reg<AIPlayerAttrack1>(S::PlayerAttrack), Reg<AIPlayerBeAttrack1>(S::PlayerBeAttrack)}));
    EXPECT_EQ(Registered(AIPlayerFsm2(owner)), ai2);
    EXPECT_EQ(Registered(AIPlayerFsm3(owner)), ai3);

    // Two machines never share a state object.
    AIPlayerFsm3 a(owner), b(owner);
    // Both machines have the same type and owner, so the first entry of each has the same key and
    // class, and unequal pointers mean separate objects.
    EXPECT_NE(a.States().front().second, b.States().front().second);

    // Kind 4 runs kind 3's machine; every kind starts standing.
    auto* fourth = engine.CreateObject("fourth").AddComponent<AIPlayerEntity4>();
    fourth->InitFsm();
    ASSERT_NE(fourth->PlayerFsm, nullptr);
    EXPECT_EQ(std::type_index(typeid(*fourth->PlayerFsm)), std::type_index(typeid(AIPlayerFsm3)));
    EXPECT_TRUE(fourth->IsInState(S::PlayerIdle));
}

TEST(RacerMachines, AStateTheKindLacksIsRefusedAndTheRacerStaysWhereItIs) {
    engine::Engine engine;
    auto* first = engine.CreateObject("first").AddComponent<AIPlayerEntity1>();
    auto* third = engine.CreateObject("third").AddComponent<AIPlayerEntity3>();
    first->InitFsm();
    third->InitFsm();
    // Started after both InitFsm calls, so the warning found below comes from the refused change
    // and not from setting up.
    engine::LogCapture capture;
    first->ChangeState(S::PlayerEscap);
    EXPECT_TRUE(first->IsInState(S::PlayerIdle));
    EXPECT_TRUE(
        capture.Contains("State <color=#F8F868>PlayerEscap</color> Not Exist!!", spdlog::level::warn));
    // Kind 3 does register this state, so the same kind of call goes through: the refusal above
    // depends on the machine's own list.
    third->ChangeState(S::PlayerPursuit);
    EXPECT_TRUE(third->IsInState(S::PlayerPursuit));
}

// The level's own racers ----------------------------------------------------------------------------

// The racers the level reader showed, once all of them are in.
class LevelRacers : public KivTest::GameFixture {
protected:
    std::vector<PlayerEntity*> racers;
    MyPlayerEntity* player = nullptr;

    // Two waits in this order: the level being loaded does not yet mean that its racers are shown,
    // so the test also waits for all three to be in PlayerManager. The pointers are collected once
    // here, so a racer shown later would not be in the list.
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(WaitForState(GameState::Loaded));
        ASSERT_TRUE(RunUntil([] { return PlayerManager::Instance()->_playerEntitys.size() == 3; }));
        for (const auto& h : PlayerManager::Instance()->_playerEntitys) {
            racers.push_back(h.Get());
            if (auto* p = dynamic_cast<MyPlayerEntity*>(h.Get())) player = p;
        }
        ASSERT_NE(player, nullptr);
        // The level drops its racers anywhere around the start; put them on the track, apart.
        for (size_t i = 0; i < racers.size(); ++i) {
            // The three racers end up at x = -4, 0 and 4 with z = 20. Stopping the agent drops
            // whatever movement it still had from the old place, which would otherwise carry the
            // racer off its new one.
            racers[i]->GetTransform().SetPosition({-4.0f + 4.0f * static_cast<float>(i), 0.0f, 20.0f});
            if (auto* agent = racers[i]->MoveAgent.Get()) agent->StopMovement();
        }
        Frames(5);
    }
    // Frames until the next physics step has run.
    void NextStep() {
        // A frame may be too short to run a physics step, so the step counter is watched instead
        // of counting frames. At most 10 frames are spent on it.
        const uint64_t step = engine->GetTime().fixedStepCount;
        RunUntil([&] { return engine->GetTime().fixedStepCount > step; }, 10);
    }
};

TEST_F(LevelRacers, EveryRacerStandsUntilTheLevelStartsAndThePlayerUntilItIsSteered) {
    Frames(60);
    for (PlayerEntity* r : racers)
        EXPECT_TRUE(r->IsInState(S::PlayerIdle)) << static_cast<int>(r->Data->PlayerType);
    // Pressed before StartGame on purpose: the stick alone sets the player running, while the
    // computer racers wait for the level to start.
    engine::Joystick::OnPress.Invoke({0.0f, 1.0f});
    Frames(3);
    EXPECT_TRUE(player->IsInState(S::PlayerRun));
    game().StartGame();
    ASSERT_EQ(game().State, GameState::Start);
    // The computer racers' decision falls in a physics step, so their state is read only after one
    // has run.
    NextStep();
    for (PlayerEntity* r : racers) {
        if (r == player) continue;
        EXPECT_TRUE(r->IsInState(S::PlayerFindFoods)) << static_cast<int>(r->Data->PlayerType);
    }
}

TEST_F(LevelRacers, TheStickSteersThePlayerAndReleasingItKeepsTheRacerRunning) {
    // Taken while the player is shown. Other objects may listen too, so the check after hiding
    // looks for one listener fewer instead of zero.
    const size_t listeners = engine::Joystick::OnDrag.ListenerCount();
    // Cleared first, so that finding it true later shows that the stick events set it.
    player->MouseDown = false;
    // A press sends a drag and then a press, with one direction.
    engine::Joystick::OnDrag.Invoke({0.6f, 0.8f});
    engine::Joystick::OnPress.Invoke({0.6f, 0.8f});
    EXPECT_FLOAT_EQ(player->MoveDir.x, 0.6f);
    EXPECT_FLOAT_EQ(player->MoveDir.z, 0.8f);
    EXPECT_TRUE(player->MouseDown);
    // The release carries a zero direction, yet the heading stays. Only a drag with zero, as sent
    // further down, stops the racer.
    engine::Joystick::OnRelease.Invoke({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(player->MoveDir.x, 0.6f);

    const Vec3 before = player->GetTransform().Position();
    Frames(30);
    const Vec3 moved = player->GetTransform().Position() - before;
    EXPECT_GT(glm::length(moved), 1.0f);
    // The drag was (0.6, 0.8), so x over z is 0.6 / 0.8 = 0.75.
    EXPECT_NEAR(moved.x / moved.z, 0.75f, 0.05f);  // along the stick's heading

    // Back in the dead zone: zero, and the racer stands.
    engine::Joystick::OnDrag.Invoke({0.0f, 0.0f});
    Frames(2);
    // Read two frames after the zero drag, so that the last bit of running is over before the
    // position is compared.
    const Vec3 still = player->GetTransform().Position();
    Frames(30);
    EXPECT_LT(FlatDistance(player->GetTransform().Position(), still), 1e-3f);

    // Hidden, it takes its listeners away and no stick steers it.
    GameEntry::Entity->HideEntity(player->Id());
    EXPECT_EQ(engine::Joystick::OnDrag.ListenerCount(), listeners - 1);
    engine::Joystick::OnDrag.Invoke({1.0f, 0.0f});
    // The drag to (1, 0) would have made this 1 if the racer still listened; it keeps the 0 of the
    // dead zone.
    EXPECT_EQ(player->MoveDir.x, 0.0f);
}

TEST_F(LevelRacers, ARacerThatFallsOffTheTrackComesBackStandingUntilSteeredOrDecidedAnew) {
    game().StartGame();
    engine::Joystick::OnPress.Invoke({1.0f, 0.0f});
    Frames(10);
    ASSERT_TRUE(player->IsInState(S::PlayerRun));
    // The player may stand at any index, so the first racer that is not the player is taken.
    PlayerEntity* computer = racers[0] == player ? racers[1] : racers[0];
    // Both thrown off sideways, still heading the way they were knocked.
    for (PlayerEntity* r : {static_cast<PlayerEntity*>(player), computer}) {
        r->MoveDir = {1.0f, 0.0f, 0.0f};
        r->GetTransform().SetPosition({40.0f, -12.0f, 30.0f});
    }
    Frames(2);
    // Coming back clears both the held finger and the heading. With either left over, the player
    // would run off again as soon as it landed.
    EXPECT_FALSE(player->MouseDown);
    EXPECT_EQ(player->MoveDir, Vec3(0.0f));
    ASSERT_TRUE(RunUntil([&] { return player->MoveAgent->IsGrounded(); }, 600));
    Frames(5);
    // The reference point is taken after landing plus a few frames, so the 60 frames that follow
    // measure only movement of the racer's own.
    const Vec3 landed = player->GetTransform().Position();
    Frames(60);
    EXPECT_TRUE(player->IsInState(S::PlayerIdle));
    EXPECT_LT(FlatDistance(player->GetTransform().Position(), landed), 1e-3f);
    // The computer racer looks for food again instead of running on toward the edge.
    EXPECT_TRUE(computer->IsInState(S::PlayerFindFoods) || computer->IsInState(S::PlayerRun))
        << ToString(computer->CurrentState());
    // (1, 0, 0) is the heading given to it when it was thrown off, so any other value shows that
    // it was replaced.
    EXPECT_NE(computer->MoveDir, Vec3(1.0f, 0.0f, 0.0f));

    // A finger still on the stick steers it again.
    engine::Joystick::OnDrag.Invoke({0.0f, 1.0f});
    // A drag without a press before it has to be enough here, since the finger never left the
    // stick and MouseDown was cleared by the fall.
    Frames(30);
    EXPECT_TRUE(player->IsInState(S::PlayerRun));
    EXPECT_GT(player->GetTransform().Position().z - landed.z, 1.0f);
}

TEST_F(LevelRacers, TestKeysChangeThePlayersExperienceAndTheCameraFollowsTheNewBody) {
    Camerafollow* follower = LevelReader::Instance()->CameraFollower.Get();
    ASSERT_NE(follower, nullptr);
    ASSERT_EQ(player->_curtotalExp, 0);
    // Each A adds 2 points and each Z adds 20, so the total goes 0, 2, 22. Each X takes 20: 22
    // becomes 2, and 2 stops at 0 instead of going negative.
    Press(engine::Key::A);
    EXPECT_EQ(player->_curtotalExp, 2);

    const float zoomBefore = follower->_cameraScale;
    const int levelBefore = player->PlayerLevel;
    Press(engine::Key::Z);
    EXPECT_EQ(player->_curtotalExp, 22);
    // Without a new level there would be no new body, and the zoom checks below would have nothing
    // to wait for.
    ASSERT_GT(player->PlayerLevel, levelBefore);
    const float zoom =
        EntityDataFactory::GetCameraScale(player->Data->PlayerRenderLevelID, player->PlayerLevel);
    // If both levels had the same zoom, the camera checks would pass whether or not it followed,
    // so the test insists on a difference.
    ASSERT_NE(zoom, zoomBefore);
    // The zoom changes with the new body, not with the level.
    if (player->PlayerRenderEntity.Get() == nullptr ||
        player->PlayerRenderEntity->Data->SerialId != player->_serialId) {
        // Checked only while the wanted body is not yet shown; if it is already in, the zoom may
        // rightly have changed.
        EXPECT_EQ(follower->_cameraScale, zoomBefore);
    }
    // The player's _serialId belongs to the body it asked for last. Waiting for the shown body to
    // carry the same number keeps an older body from ending the wait.
    ASSERT_TRUE(RunUntil([&] {
        const PlayerRenderEntity* body = player->PlayerRenderEntity.Get();
        return body && body->Data && body->Data->SerialId == player->_serialId;
    }));
    EXPECT_FLOAT_EQ(follower->_cameraScale, zoom);

    // Counted before points are taken away, to show that a loss by key does not turn into foods on
    // the track as a knock-back does.
    const int publicFoods = FoodsManager::Instance()->PublicFoods.FoodsCount();
    Press(engine::Key::X);
    EXPECT_EQ(player->_curtotalExp, 2);
    Press(engine::Key::X);
    EXPECT_EQ(player->_curtotalExp, 0);
    EXPECT_EQ(FoodsManager::Instance()->PublicFoods.FoodsCount(), publicFoods);  // nothing spilled
}

// Racers built by hand ---------------------------------------------------------------------------

// The game's level scene with its own racers and foods gone: the tests place racers, rows and
// checkpoints of their own on its track and step the racers' machines themselves, one physics
// step at a time. Levels are 5, 10, 20 and 40 points.
class RacerStates : public KivTest::GameFixture {
protected:
    // Racer() adds to this list and Step() updates the machines in that same order, so racers take
    // their turns in the order a test creates them.
    std::vector<PlayerEntity*> racers;
    // Replaced in SetUp by the engine's own fixed step, so that one engine frame of this length
    // makes one physics step.
    float dt = 0.02f;

    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(WaitForState(GameState::Loaded));
        Frames(10);
        // Both calls are needed: one covers entities still being loaded, the other those already
        // shown. A level racer arriving late would otherwise join a test as an unexpected
        // neighbour.
        GameEntry::Entity->HideAllLoadingEntities();
        GameEntry::Entity->HideAllLoadedEntities();
        // The managers are emptied after the entities are hidden, and FoodsManager and
        // CheckManager are then initialised again so that rows can be registered with them.
        PlayerManager::Instance()->ClearAllCached();
        FoodsManager::Instance()->ClearAllCached();
        FoodsManager::Instance()->Init();
        // The level's own checkpoint rows are forgotten too: each test lays out its own.
        CheckManager::Instance()->ClearAllCached();
        CheckManager::Instance()->Init();
        dt = engine->GetTime().fixedDeltaTime;
        // A fixed seed makes the roaming targets and the pursuit draws the same on each run.
        MathUtility::SetSeed(11);
    }

    // Builds a racer without the entity service, which is why its id stays 0. The order matters:
    // data and level table come before the points, and the points before InitFsm, so the first
    // state already finds the racer at its level. The racer is also put into PlayerManager, where
    // the others look for opponents.
    template <typename T>
    T& Racer(int kind, const Vec3& at, int experience = 0) {
        engine::GameObject& object = engine->CreateObject("racer");
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::CharacterMovement>();
        T* r = object.AddComponent<T>();
        r->Data = EntityDataFactory::PlayerEntityData(kind);
        r->Data->FoodType = FoodTypeOf(kind);
        // Each entry is the cost of one level, and 75 is their sum. With 16 points a racer has
        // paid 5 and 10 and stands at level 2 with 1 left over; with 12 it is at level 1.
        r->_levelExp = {5, 10, 20, 40};
        r->_totalExpMax = 75;
        PlayerManager::Instance()->AddPlayer(*r);
        r->InitData();
        r->InitMoveAgent();
        r->AddFoods(experience);
        r->InitFsm();
        racers.push_back(r);
        return *r;
    }
    // One physics step: the machines, then the engine's step (movement, contacts).
    void Step(int n = 1) {
        // The machines go first, so a path set in Update is walked in the same step. In turn a
        // machine learns of a landing or contact only in the following step, which the knock-back
        // test counts on.
        for (int i = 0; i < n; ++i) {
            for (PlayerEntity* r : racers)
                if (r->PlayerFsm) r->PlayerFsm->Update(dt);
            engine->Frame(dt);
        }
    }
    // Steps until `done` (at most `limit`); the number of steps taken, or -1.
    int StepUntil(const std::function<bool()>& done, int limit) {
        // The condition is tested before each step and once more after the last, so a condition
        // that already holds gives 0 and a limit of 100 allows exactly 100 steps.
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            Step();
        }
        return -1;
    }
    // Sets up a food row for one colour in the first stage. The list of spots may be empty; the
    // row then serves only through its marker, as in the test of getting up beside the track.
    RandomFoodsRowComponent& Row(FoodType type, const Vec3& markerAt, std::initializer_list<Vec3> spots) {
        engine::GameObject& marker = engine->CreateObject("marker");
        marker.GetTransform().SetPosition(markerAt);
        auto* row = marker.AddComponent<RandomFoodsRowComponent>();
        row->Init(type, false);
        FoodsManager::Instance()->CachedRowComponent(*row, StageIndex::Stage1);
        for (const Vec3& s : spots)
            row->AddFoodLogic(s, Vec3(0.0f));
        // Comes after the spots are added, so that they are all there when the row is woken.
        row->AwakeRender(true);
        return *row;
    }
    // The tuning keys as the config asset has them, with some values replaced.
    void Tune(const std::map<std::string, std::string>& values) {
        // Copies the asset line by line and swaps only lines whose text before the first tab is a
        // key in the map. A line without a tab counts as its own key and normally passes through
        // unchanged; a key the asset does not have is not added.
        std::ifstream in(std::string(KIV_SOURCE_ASSETS_DIR) + "/Configs/DefaultConfig.txt");
        std::ostringstream out;
        for (std::string line; std::getline(in, line);) {
            const std::string key = line.substr(0, line.find('\t'));
            // The type column is written as float whatever it was, so only float settings can be
            // replaced this way.
            if (auto it = values.find(key); it != values.end()) line = key + "\tfloat\t" + it->second;
            out << line << "\n";
        }
        // The old settings are dropped first, and the whole text is parsed again, so keys that
        // were not tuned keep the asset's values.
        GameEntry::Config->RemoveAllConfigs();
        ASSERT_TRUE(GameEntry::Config->ParseConfig(out.str(), "tuned config"));
    }
    // Gives null when the racer is in a state of another class, so callers check the result before
    // reading the state's fields.
    template <typename T>
    static T* State(PlayerEntity& r) {
        return dynamic_cast<T*>(r.PlayerFsm->CurrentState);
    }
};

TEST_F(RacerStates, TheFoodSearchRunsToAFoodOfItsOwnColour) {
    auto& racer = Racer<AIPlayerEntity3>(103, {0, 0, 30});
    Row(FoodTypeOf(102), {0, 0, 30}, {{-1, 0, 31}});  // nearer, but another racer's
    Row(FoodTypeOf(103), {0, 0, 30}, {{4, 0, 40}});
    // The racers are created at height 0 and settle first; the search is meant to start from the
    // ground.
    Step(3);  // on the ground
    racer.ChangeState(S::PlayerFindFoods);
    // The search picks its food in the machine's update, so the path can be read only after a
    // step. Its last corner is the goal.
    Step();
    const engine::CharacterMovement& agent = *racer.MoveAgent;
    ASSERT_FALSE(agent.PathCorners().empty());
    EXPECT_LT(FlatDistance(agent.PathCorners().back(), {4, 0, 40}), 0.1f);
    // StepUntil gives -1 when the food is not reached within 300 steps, so a count of 0 or more
    // means arrival.
    EXPECT_GE(StepUntil(
                  [&] {
                      return FlatDistance(racer.GetTransform().Position(), {4, 0, 40}) < 1.0f;
                  },
                  300),
              0);
    EXPECT_TRUE(racer.IsInState(S::PlayerFindFoods));
}

TEST_F(RacerStates, AnUnreachableSpotIsGivenUpAndAVisitWithoutFoodsRoams) {
    auto& racer = Racer<AIPlayerEntity3>(103, {0, 0, 30});
    RandomFoodsRowComponent& row = Row(FoodTypeOf(103), {0, 0, 30}, {{40, 0, 30}});  // off the track
    FoodsLogic& spot = *row.CachedFoodLogic.front();
    // The spot must start out filled, or finding it empty later would prove nothing.
    ASSERT_FALSE(spot.Empty);
    Step(3);
    racer.ChangeState(S::PlayerFindFoods);
    auto* search = State<PlayerFindFoods>(racer);
    ASSERT_NE(search, nullptr);
    // The roaming target: 5 to 10 away on each axis, on the ground plane.
    const Vec3 t = search->TargetPos - racer.GetTransform().Position();
    for (float d : {t.x, t.z}) {
        EXPECT_GE(std::abs(d), 5.0f);
        EXPECT_LT(std::abs(d), 10.0f);
    }
    EXPECT_EQ(search->TargetPos.y, 0.0f);
    Step();
    EXPECT_TRUE(spot.Empty);  // no path: emptied, to refill later
    Step(3);                  // three more picks find nothing
    // The three empty picks bring the counter to 3, and from then on the racer walks to its
    // roaming target instead of looking for food.
    EXPECT_EQ(search->GetFoodsCount, 3);
    const Vec3 at = racer.GetTransform().Position();
    Step(20);
    EXPECT_TRUE(racer.IsInState(S::PlayerFindFoods));
    EXPECT_GT(FlatDistance(racer.GetTransform().Position(), at), 1.0f);
    EXPECT_LT(FlatDistance(racer.GetTransform().Position(), search->TargetPos),
              FlatDistance(at, search->TargetPos));  // walking to the roaming target

    // As soon as foods lie anywhere again it goes back to a fresh search.
    FoodsManager::Instance()->PublicFoods.AddPublicFood({0, 0, 35}, Vec3(0.0f), {0, 3, 35});
    // One loose food is enough, and one step is enough to notice it. Idle is the state from which
    // a new search begins.
    Step();
    EXPECT_TRUE(racer.IsInState(S::PlayerIdle));
}

TEST_F(RacerStates, AWeakerRacerFleesOnceItsProtectionIsOverAndRunsAway) {
    auto& weak = Racer<AIPlayerEntity3>(103, {0, 0, 30});
    // 10 points pay for level 1 (5) but not for level 2 (15), against level 0 for the weak racer.
    // The two start 7 apart, inside the range of 12.
    auto& strong = Racer<AIPlayerEntity2>(102, {0, 0, 37}, 10);  // level 1, within 12
    // Shortened so that the wait is easy to measure: with steps of 0.02 s, 0.5 s is about 25
    // steps, and the check allows two and a half steps either way.
    weak.EscapProtectedTime = 0.5f;
    Step(3);
    weak.ChangeState(S::PlayerFindFoods);
    const int steps = StepUntil([&] { return weak.IsInState(S::PlayerEscap); }, 100);
    EXPECT_NEAR(steps * dt, 0.5f, 2.5f * dt);
    EXPECT_FLOAT_EQ(weak.EscapProtectedTime, weak.Data->EscapProtectedTime);  // protected again
    // Measured at the moment the escape begins; ten steps later the racers must be more than half
    // a unit further apart.
    const float gap = FlatDistance(weak.GetTransform().Position(), strong.GetTransform().Position());
    Step(10);
    EXPECT_TRUE(weak.IsInState(S::PlayerEscap));
    EXPECT_GT(FlatDistance(weak.GetTransform().Position(), strong.GetTransform().Position()), gap + 0.5f);
    // Beyond the fixed radius of 10 nobody counts and the escape ends.
    EXPECT_GE(StepUntil([&] { return !weak.IsInState(S::PlayerEscap); }, 200), 0);
    EXPECT_TRUE(weak.IsInState(S::PlayerIdle));
}

TEST_F(RacerStates, AStrongerRacerChasesTheWeakerOneWhenItsVisitMayPursue) {
    // 16 points cover the 5 and 10 of the first two levels. The prey is sqrt(4 * 4 + 8 * 8), about
    // 8.9, away.
    auto& hunter = Racer<AIPlayerEntity3>(103, {0, 0, 30}, 16);  // level 2
    auto& prey = Racer<AIPlayerEntity2>(102, {4, 0, 38});        // level 0, about 9 away
    hunter.Data->PursuitRandom = 1.0f;                           // every visit may pursue
    hunter.Data->EscapTime = 0.0f;
    hunter.PursuitProtectedTime = 0.3f;
    Step(3);
    hunter.ChangeState(S::PlayerFindFoods);
    const int steps = StepUntil([&] { return hunter.IsInState(S::PlayerPursuit); }, 100);
    EXPECT_NEAR(steps * dt, 0.3f, 2.5f * dt);
    // Starting the chase sets the protection back to its full time, so the next chase has to wait
    // for it again.
    EXPECT_FLOAT_EQ(hunter.PursuitProtectedTime, hunter.Data->PursuitProtectedTime);
    // Twenty steps of chasing must close this gap by more than 1.
    const float gap = FlatDistance(hunter.GetTransform().Position(), prey.GetTransform().Position());
    Step(20);
    EXPECT_LT(FlatDistance(hunter.GetTransform().Position(), prey.GetTransform().Position()), gap - 1.0f);

    // A visit that drew no pursuit never chases.
    hunter.ChangeState(S::PlayerIdle);
    // Whether a visit may pursue is drawn on entering the food search, so the racer is put back to
    // Idle and enters it again with a chance of 0. The protection is set to 0 as well, which
    // leaves the draw as the only thing holding it back.
    hunter.Data->PursuitRandom = 0.0f;
    hunter.PursuitProtectedTime = 0.0f;
    hunter.ChangeState(S::PlayerFindFoods);
    Step(20);
    EXPECT_FALSE(hunter.IsInState(S::PlayerPursuit));
}

// A knock-back as a racer or a guard starts it, with the jump impulse of the throw.
struct KnockBack {
    bool player;
    // Kept as text because it goes into the tuned config and into the test's name. GoogleTest
    // accepts only letters, digits and underscores in names, so a value such as 0.5 would not do.
    const char* jumpImpulse;
    bool landsAfterTheInterval;  // still in the air when "Player.beAttrackInterval" is over
    bool fromGuard;              // "Showfood" false: nothing is spilled
};

class KnockBacks : public RacerStates, public ::testing::WithParamInterface<KnockBack> {};

TEST_P(KnockBacks, LastAtLeastTheIntervalSpillTheFoodsAndGetUpAtLevelZero) {
    const KnockBack c = GetParam();
    // Pins the times the test measures, independent of the asset: 1 s for the knock-back and 1.5 s
    // for lying down. Done before the racer is built.
    Tune({{"Player.beAttrackInterval", "1.0"},
          {"Player.jumpImpulse", c.jumpImpulse},
          {"Player.deathkInterval", "1.5"}});
    // The cast gives both branches a common type; references to the two unrelated racer classes
    // could not meet in one conditional expression. With 12 points either racer is at level 1, so
    // the drop to 0 can be seen.
    PlayerEntity& racer = c.player ? static_cast<PlayerEntity&>(Racer<MyPlayerEntity>(100, {0, 0, 30}, 12))
                                   : Racer<AIPlayerEntity1>(101, {0, 0, 30}, 12);
    racer.MouseDown = c.player;  // the player's finger stays on the stick through the throw
    Step(3);
    ASSERT_TRUE(racer.MoveAgent->IsGrounded());
    const int publicFoods = FoodsManager::Instance()->PublicFoods.FoodsCount();
    // Direction and speed have to be on the blackboard before the state changes, because the state
    // reads them on entry; the next test shows what happens without them.
    racer.PlayerFsm->SetData("BeAttrackDir", Vec3(0, 2, 5));
    racer.PlayerFsm->SetData("PlayerBeAtrrackSpeed", 10.0f);
    if (c.fromGuard) racer.PlayerFsm->SetData("Showfood", false);
    racer.ChangeState(S::PlayerBeAttrack);

    // One food is spilled for each point, 12 for a racer's hit and none for a guard's, and this
    // happens on entry and not on landing.
    EXPECT_EQ(FoodsManager::Instance()->PublicFoods.FoodsCount(), publicFoods + (c.fromGuard ? 0 : 12));
    // The flag is back to true once it has been read, so a guard's hit does not keep the next
    // racer's hit from spilling. The fallback of false makes sure that the value was really
    // stored.
    EXPECT_EQ(racer.PlayerFsm->GetDataOr("Showfood", false), true);
    EXPECT_EQ(racer.EscapProtectedTime, 0.0f);

    // A racer with no jump impulse may never leave the ground, so a landing counts only after it
    // has been seen in the air.
    bool flew = false;
    int landedAt = -1;
    int step = 0;
    for (; step < 200 && racer.IsInState(S::PlayerBeAttrack); ++step) {
        Step();
        if (!racer.MoveAgent->IsGrounded()) flew = true;
        // The step has already run here, so landedAt counts steps done: a landing in the step with
        // index 59 is recorded as 60.
        if (flew && landedAt < 0 && racer.MoveAgent->IsGrounded()) landedAt = step + 1;
        EXPECT_EQ(racer._curtotalExp, 12);  // kept while flying
    }
    ASSERT_TRUE(racer.IsInState(S::PlayerFail));
    const float keep = 1.0f;
    if (c.landsAfterTheInterval) {
        ASSERT_TRUE(flew);
        ASSERT_GT(landedAt * dt, keep);
        // The landing happens in the engine's part of step landedAt, after the machine had its
        // turn. The machine sees it in the next step and leaves the state there, hence one more.
        EXPECT_EQ(step, landedAt + 1);  // the first step on the ground after the interval
    } else {
        // Without a long flight the interval decides alone, to within one and a half steps of 1 s.
        EXPECT_NEAR(step * dt, keep, 1.5f * dt);
    }
    EXPECT_GT(racer.GetTransform().Position().z, 30.0f + 5.0f);  // thrown along the direction

    const int lying = StepUntil([&] { return !racer.IsInState(S::PlayerFail); }, 200);
    EXPECT_NEAR(lying * dt, 1.5f, 1.5f * dt);
    // The points were kept through the flight and are gone once the racer is up again; the level
    // follows them from 1 to 0.
    EXPECT_EQ(racer._curtotalExp, 0);
    EXPECT_EQ(racer.PlayerLevel, 0);
    EXPECT_EQ(racer.PlayerFsm->GetDataOr("relive", false), true);
    EXPECT_EQ(racer.MoveDir, Vec3(0.0f));
    // The heading is cleared, but the player's finger is still down, so it goes straight to
    // running; a computer racer goes back to looking for food.
    EXPECT_TRUE(racer.IsInState(c.player ? S::PlayerRun : S::PlayerFindFoods));
}

// Each kind is thrown once flat and once high, and the guard's hit is tried on the computer racer.
INSTANTIATE_TEST_SUITE_P(RacerStates, KnockBacks,
                         ::testing::Values(KnockBack{false, "0", false, false},
                                           KnockBack{false, "6", true, true},
                                           KnockBack{true, "0", false, false},
                                           KnockBack{true, "6", true, false}),
                         [](const ::testing::TestParamInfo<KnockBack>& info) {
                             // The names read like ComputerJump6ByAGuard or PlayerJump0ByARacer.
                             const KnockBack& c = info.param;
                             return std::string(c.player ? "Player" : "Computer") + "Jump" + c.jumpImpulse +
                                    (c.fromGuard ? "ByAGuard" : "ByARacer");
                         });

TEST_F(RacerStates, AKnockBackWithoutItsBlackboardValuesStopsWithAnError) {
    auto& racer = Racer<AIPlayerEntity1>(101, {0, 0, 30}, 12);
    engine::LogCapture capture;
    const int publicFoods = FoodsManager::Instance()->PublicFoods.FoodsCount();
    racer.ChangeState(S::PlayerBeAttrack);
    // The error names the missing key, and the racer's 12 points are not spilled, since the count
    // of loose foods stays the same.
    EXPECT_TRUE(capture.Contains("PlayerBeAtrrackSpeed", spdlog::level::err));
    EXPECT_EQ(FoodsManager::Instance()->PublicFoods.FoodsCount(), publicFoods);
}

TEST_F(RacerStates, ARacerThrownOffTheTrackGetsUpNearItsStagesMarker) {
    // A row without spots: its marker at (0, 0, 30) is the point near which the racer should get
    // up.
    Row(FoodTypeOf(101), {0, 0, 30}, {});
    auto& racer = Racer<AIPlayerEntity1>(101, {0, 0, 30}, 12);
    Step(3);
    racer.ChangeState(S::PlayerFail);
    racer.GetTransform().SetPosition({30, 0, 30});  // beside the track, no mesh there
    racer.MoveAgent->StopMovement();
    // Only the machine runs here, without engine frames, so neither gravity nor movement touches
    // the racer and any change of place comes from the state itself.
    for (int i = 0; i < 200 && racer.IsInState(S::PlayerFail); ++i)
        racer.PlayerFsm->Update(dt);
    ASSERT_TRUE(racer.IsInState(S::PlayerFindFoods));
    const Vec3 at = racer.GetTransform().Position();
    EXPECT_FLOAT_EQ(at.y, 1.0f);
    // The new place may be up to 15 from the marker on each axis. The racer lay at x = 30, so
    // staying put would fail here.
    EXPECT_LE(std::abs(at.x - 0.0f), 15.0f);
    EXPECT_LE(std::abs(at.z - 30.0f), 15.0f);
    EXPECT_EQ(racer._curtotalExp, 0);

    // A racer getting up on the track stays where it lies.
    racer.GetTransform().SetPosition({2, 0, 40});
    racer.ChangeState(S::PlayerFail);
    for (int i = 0; i < 200 && racer.IsInState(S::PlayerFail); ++i)
        racer.PlayerFsm->Update(dt);
    EXPECT_LT(FlatDistance(racer.GetTransform().Position(), {2, 0, 40}), 1e-4f);
}

TEST_F(RacerStates, ACheckpointFightEndsOnlyWithTheRacersOwnEvent) {
    auto& ai = Racer<AIPlayerEntity1>(101, {-3, 0, 30}, 12);
    auto& me = Racer<MyPlayerEntity>(100, {3, 0, 30}, 12);
    me.MouseDown = true;  // steered into the fight
    // Both fight a wall that stays busy with them: only the event ends their fights.
    engine::GameObject& wallObject = engine->CreateObject("wall");
    auto* wall = wallObject.AddComponent<BrickComponent>();
    // Gives the new wall one frame before its flag is changed below.
    Step(1);
    wall->_canFight = false;
    ai.FightingCheck = engine::Handle<ICheck>(wall, *wall);
    me.FightingCheck = engine::Handle<ICheck>(wall, *wall);
    const int fightEvent = GameCheckFightEvent::EventId();
    // The baseline for the two later counts. They must equal it, since listening is tied to the
    // life of the state object and not to entering or leaving a fight.
    const int listeners = GameEntry::Event->Count(fightEvent);
    EXPECT_GE(listeners, 2);  // each racer's fight state listens from its making
    ai.ChangeState(S::PlayerCheckFight);
    me.ChangeState(S::PlayerCheckFight);
    EXPECT_EQ(GameEntry::Event->Count(fightEvent), listeners);  // a fight subscribes nothing

    // An id 1000 higher belongs to neither racer. The event is queued and reaches its listeners
    // during the frames of the following steps.
    GameEntry::Event->Fire(nullptr, std::make_unique<GameCheckFightEvent>(ai.Id() + 1000, true));
    Step(3);
    EXPECT_TRUE(ai.IsInState(S::PlayerCheckFight));
    EXPECT_TRUE(me.IsInState(S::PlayerCheckFight));

    // Both racers were built by hand and share the id 0; one event ends both fights.
    ASSERT_EQ(ai.Id(), me.Id());
    engine::LogCapture capture;
    GameEntry::Event->Fire(nullptr, std::make_unique<GameCheckFightEvent>(ai.Id(), true));
    Step(3);
    // The player's finger was marked as down, so the end of the fight takes it straight to
    // running.
    EXPECT_TRUE(me.IsInState(S::PlayerRun));
    // The computer racer goes back to its checkpoint; with no checkpoint row left it heads for the finish.
    EXPECT_TRUE(ai.IsInState(S::PlayerSuccess));
    EXPECT_TRUE(capture.Contains("Succeess", spdlog::level::info));
    EXPECT_EQ(GameEntry::Event->Count(fightEvent), listeners);
}

TEST_F(RacerStates, TheCheckpointApproachTakesTheRowInOrderAndNeedsTheExperience) {
    CheckManager::Instance()->Init();
    engine::GameObject& rowObject = engine->CreateObject("checkRow");
    CheckComponent* points[2];
    // The checkpoints are made as children before the row component is added, because the row
    // collects them right then, as the size check below confirms. They stand at z = 45 and z = 55.
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& p = engine->CreateObject("check", &rowObject);
        p.GetTransform().SetPosition({0, 0, 45.0f + 10.0f * i});
        points[i] = p.AddComponent<CheckComponent>();
        points[i]->HasPlayerRender = true;
        points[i]->CheckNeedLevel = 15;
    }
    auto* row = rowObject.AddComponent<CheckRowComponent>();
    ASSERT_EQ(row->CachedCheckNode.size(), 2u);
    auto& racer = Racer<AIPlayerEntity1>(101, {0, 0, 30}, 12);
    Step(3);

    racer.ChangeState(S::PlayerCheck);
    Step();
    EXPECT_TRUE(racer.IsInState(S::PlayerFindFoods));  // 12 points, the guard needs 15

    // 12 + 8 = 20, which passes the 15 that the guard asks for.
    racer.AddFoods(8);
    racer.ChangeState(S::PlayerCheck);
    Step();
    ASSERT_TRUE(racer.IsInState(S::PlayerCheck));
    // Both checkpoints are open to it now, so the path's end shows that the first in the row is
    // taken.
    EXPECT_LT(FlatDistance(racer.MoveAgent->PathCorners().back(), {0, 0, 45}), 0.1f);

    // A checkpoint with the racer's own food type counts as its own, so the next update aims at
    // the second one.
    points[0]->foodType = racer.Data->FoodType;  // taken: on to the next one
    Step();
    EXPECT_LT(FlatDistance(racer.MoveAgent->PathCorners().back(), {0, 0, 55}), 0.1f);

    points[1]->HasPlayerRender = false;  // no guard: straight for the finish
    Step();
    ASSERT_TRUE(racer.IsInState(S::PlayerSuccess));
    const engine::Transform* finish = DataManager::Instance()->FinishTransform();
    ASSERT_NE(finish, nullptr);
    // The path ends at the nearest place the racer can walk to, so a little more distance is
    // allowed than for the checkpoints.
    EXPECT_LT(FlatDistance(racer.MoveAgent->PathCorners().back(), finish->Position()), 0.5f);
}

}  // namespace
