#include "game/ObstacleFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/TextMesh.h"
#include "kiv/racers/MyPlayerEntity.h"
#include "kiv/racers/PlayerRenderEntity.h"
#include "kiv/stage/BrickComponent.h"
#include "kiv/stage/EggShell.h"

namespace {

using namespace KivSpace;
using engine::Vec3;
using S = PlayerState;

class Walls : public KivTest::ObstacleFixture {
protected:
    // A wall of `need` at z = 40: two rows of three bricks and its number label.
    BrickComponent& Wall(int need, std::vector<float> curve = {}, float z = 40.0f) {
        engine::GameObject& root = engine->CreateObject("wall");
        root.GetTransform().SetPosition({0, 0, z});
        root.SetActive(false);
        auto* wall = root.AddComponent<BrickComponent>();
        wall->CheckNeedLevel = need;
        wall->curve = std::move(curve);
        auto* trigger = root.AddComponent<engine::BoxCollider>();
        trigger->SetTrigger(true);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                engine::GameObject& brick = engine->CreateObject("brick", &root);
                brick.GetTransform().SetLocalPosition({-1.0f + i, 0.25f + 0.5f * j, 0.0f});
                brick.AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.8f, 0.4f, 0.8f));
                brick.AddComponent<engine::RigidBody>()->SetKinematic(true);
            }
        engine->CreateObject("UINumber", &root).AddComponent<engine::TextMesh>();
        root.SetActive(true);
        Frames(1);
        return *wall;
    }
    std::vector<engine::RigidBody*> Bricks(BrickComponent& wall) {
        std::vector<engine::RigidBody*> out;
        wall.GetGameObject().GetComponentsInChildren(out, true);
        return out;
    }
};

TEST_F(Walls, AWeakRacerIsHeldForASecondAndTheWallStays) {
    BrickComponent& wall = Wall(3);
    ASSERT_NE(wall._uiNumber.Get(), nullptr);
    EXPECT_EQ(wall._uiNumber->Text(), "3");
    auto& racer = Racer<MyPlayerEntity>(100, {0, 0, 38}, 2);
    racer.CheckWithPlayer(wall);
    ASSERT_TRUE(racer.IsInState(S::PlayerCheckFight));
    EXPECT_FALSE(wall.CanFight());
    Seconds(0.95f);
    EXPECT_TRUE(racer.IsInState(S::PlayerCheckFight));
    Seconds(0.1f);
    EXPECT_FALSE(racer.IsInState(S::PlayerCheckFight));  // let go
    EXPECT_EQ(racer.PlayerLevel, 2);
    EXPECT_TRUE(wall.CanFight());
    EXPECT_TRUE(wall._uiNumber->GetGameObject().ActiveSelf());
    for (engine::RigidBody* b : Bricks(wall))
        EXPECT_TRUE(b->IsKinematic());
    Seconds(2.5f);
    EXPECT_TRUE(wall.GetGameObject().ActiveSelf());
    EXPECT_EQ(racer.stats.wallsSmashed, 0);
}

TEST_F(Walls, ARacerAtTheNeedSmashesItPaysAndTheWallIsGoneTwoSecondsLater) {
    BrickComponent& wall = Wall(3);
    auto& racer = Racer<MyPlayerEntity>(100, {0, 0, 38}, 3);
    racer.CheckWithPlayer(wall);
    ASSERT_TRUE(racer.IsInState(S::PlayerCheckFight));
    EXPECT_EQ(racer.PlayerLevel, 0);  // paid at once
    EXPECT_FALSE(wall._uiNumber->GetGameObject().ActiveSelf());
    const int brick = engine->Layers().NameToLayer("Brick");
    for (engine::RigidBody* b : Bricks(wall)) {
        EXPECT_FALSE(b->IsKinematic());
        EXPECT_EQ(b->GetGameObject().Layer(), brick);
    }
    Seconds(0.24f);
    EXPECT_FALSE(racer.IsInState(S::PlayerCheckFight));  // released after a fifth of a second
    EXPECT_EQ(racer.stats.wallsSmashed, 1);
    Seconds(1.6f);
    EXPECT_TRUE(wall.GetGameObject().ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(wall.GetGameObject().ActiveSelf());
}

// While its bricks fly the smashed wall's trigger is still there: a racer touching it then
// neither pays for it again nor stands waiting for a fight that cannot come.
TEST_F(Walls, ASmashedWallTakesNoSecondFight) {
    BrickComponent& wall = Wall(3);
    auto& first = Racer<MyPlayerEntity>(100, {0, 0, 38}, 3);
    first.CheckWithPlayer(wall);
    Seconds(0.3f);
    ASSERT_FALSE(first.IsInState(S::PlayerCheckFight));
    EXPECT_FALSE(wall.CanFight());
    auto& second = Racer<MyPlayerEntity>(101, {1, 0, 38}, 4);
    second.CheckWithPlayer(wall);
    EXPECT_FALSE(second.IsInState(S::PlayerCheckFight));
    EXPECT_EQ(second.PlayerLevel, 4);
    EXPECT_EQ(second.stats.wallsSmashed, 0);
    Seconds(2.0f);
    EXPECT_FALSE(wall.GetGameObject().ActiveSelf());
}

// A fight that can no longer end lets the racer go: its wall is switched off while it holds the
// racer (its release never comes), or the wall stands free again without a word to the racer.
TEST_F(Walls, ARacerHeldByAWallThatCannotReleaseItIsLetGo) {
    struct Case {
        const char* name;
        bool switchOff;
        float stillHeld;  // seconds after the change that the racer still stands
    };
    const Case cases[] = {{"the wall is switched off", true, 0.0f},
                          {"the wall takes fights again", false, 0.4f}};
    float z = 40.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrickComponent& wall = Wall(3, {}, z);
        auto& racer = Racer<MyPlayerEntity>(100, {0, 0, z - 2.0f}, 2);
        racer.CheckWithPlayer(wall);
        ASSERT_TRUE(racer.IsInState(S::PlayerCheckFight));
        Seconds(0.3f);
        if (c.switchOff) {
            wall.GetGameObject().SetActive(false);
        } else {
            wall.StopAllRoutines();  // its word never comes
            wall._canFight = true;
        }
        if (c.stillHeld > 0.0f) {
            Seconds(c.stillHeld);
            EXPECT_TRUE(racer.IsInState(S::PlayerCheckFight));
        }
        Seconds(0.15f);
        EXPECT_FALSE(racer.IsInState(S::PlayerCheckFight));
        EXPECT_FALSE(racer.FightingCheck.Get());
        z += 30.0f;
    }
}

// A racer that came while the wall held another presses on it and fights it once it is free:
// its arrival was the only contact it would have had, and it stood there for good.
TEST_F(Walls, ARacerPressingOnABusyWallFightsItOnceItIsFree) {
    BrickComponent& wall = Wall(3);
    auto& first = Racer<MyPlayerEntity>(100, {0, 0, 38}, 2);
    auto& second = Racer<MyPlayerEntity>(101, {1, 0, 38}, 4);
    first.CheckWithPlayer(wall);
    second.CheckWithPlayer(wall);  // its arrival: the wall is busy
    EXPECT_FALSE(second.IsInState(S::PlayerCheckFight));
    EXPECT_TRUE(second.PendingCheck.Is(&wall));
    second.PressOnCheck(wall);
    EXPECT_FALSE(second.IsInState(S::PlayerCheckFight));
    Seconds(1.05f);  // the first is let go
    ASSERT_TRUE(wall.CanFight());
    first.PlayerFsm->SetData("PlayerBeAtrrackSpeed", 5.0f);
    first.PlayerFsm->SetData("BeAttrackDir", Vec3(0.0f, 0.0f, -1.0f));
    first.ChangeState(S::PlayerBeAttrack);  // thrown: it does not fight while it flies
    first.PressOnCheck(wall);
    EXPECT_TRUE(first.IsInState(S::PlayerBeAttrack));
    second.PressOnCheck(wall);
    EXPECT_TRUE(second.IsInState(S::PlayerCheckFight));
    EXPECT_FALSE(second.PendingCheck.Get());
    EXPECT_EQ(second.stats.wallsSmashed, 1);
    EXPECT_EQ(second.PlayerLevel, 1);
}

TEST_F(Walls, TheCurveWeightsEachBricksPushByItsDistanceFromTheRacer) {
    BrickComponent& wall = Wall(1, {0.0f, 1.0f, 0.5f, 0.8f, 1.0f, 0.6f});
    const std::pair<float, float> samples[] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.25f, 0.9f},
                                               {0.5f, 0.8f},  {1.0f, 0.6f}, {3.0f, 0.6f}};
    for (const auto& [t, w] : samples)
        EXPECT_NEAR(wall.EvaluateCurve(t), w, 1e-5f) << t;
    wall.curve.clear();
    EXPECT_EQ(wall.EvaluateCurve(0.3f), 1.0f);

    // Bricks further than one unit all take the curve's value at 1: zero there, no push at all.
    wall.curve = {0.0f, 1.0f, 1.0f, 0.0f};
    const Vec3 from(0.0f, 0.5f, 35.0f);
    wall.FallWalls(from, 1.0f);
    Step(1);
    for (engine::RigidBody* b : Bricks(wall)) {
        const Vec3 v = b->Velocity();
        EXPECT_NEAR(glm::length(Vec3(v.x, 0.0f, v.z)), 0.0f, 1e-3f);
    }
    // With weight 1 the bricks fly away from the racer.
    BrickComponent& second = Wall(1, {0.0f, 1.0f}, 60.0f);
    second.FallWalls(from + Vec3(0.0f, 0.0f, 20.0f), 1.0f);
    Step(1);
    for (engine::RigidBody* b : Bricks(second))
        EXPECT_GT(b->Velocity().z, 1.0f);
}

// The level's own player racer and its real body models.
class EggShells : public KivTest::GameFixture {};

TEST_F(EggShells, ANewBodyBurstsItsShellsAFifthOfASecondAfterItArrivesForThreeSeconds) {
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    MyPlayerEntity* player = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& h : PlayerManager::Instance()->_playerEntitys)
            if (auto* p = dynamic_cast<MyPlayerEntity*>(h.Get()); p && p->PlayerRenderEntity) player = p;
        return player != nullptr;
    }));
    auto shells = [&] {
        std::vector<EggShellEntity*> out;
        if (engine::GameObject* root = engine->Find("Entity Group - EggShell"))
            root->GetComponentsInChildren(out, false);
        std::erase_if(out, [](EggShellEntity* e) { return !e->Available(); });
        return out;
    };
    Frames(240);  // the first body's shells are gone
    ASSERT_TRUE(shells().empty());

    const PlayerRenderEntity* old = player->PlayerRenderEntity.Get();
    KivTest::SetLevel(*player, 4);  // another body model
    ASSERT_TRUE(RunUntil([&] { return player->PlayerRenderEntity.Get() != old; }, 30));
    std::vector<EggShellComponent*> markers;
    player->PlayerRenderEntity->GetGameObject().GetComponentsInChildren(markers, true);
    ASSERT_FALSE(markers.empty());
    Frames(9);  // 0.15 s
    EXPECT_TRUE(shells().empty());
    Frames(6);
    const std::vector<EggShellEntity*> burst = shells();
    ASSERT_EQ(burst.size(), markers.size());
    Frames(3);
    const Vec3 centre = player->PlayerRenderEntity->CachedTransform().Position();
    for (EggShellEntity* shell : burst) {
        ASSERT_TRUE(shell->_chirldTransform);
        const Vec3 out = shell->CachedTransform().Position() - centre;
        EXPECT_GT(glm::dot(shell->Velocity(), Vec3(out.x, 0.0f, out.z)), 0.0f);
    }
    std::vector<float> rise;
    for (EggShellEntity* shell : burst)
        rise.push_back(shell->Velocity().y);
    // The pieces fall under gravity and never sink into the ground they fall onto.
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        for (EggShellEntity* shell : burst) {
            const float y = shell->_chirldTransform->GetTransform().Position().y;
            ASSERT_GE(y, shell->_flight.groundY + shell->_flight.halfThickness - 1e-3f);
        }
    }
    for (size_t i = 0; i < burst.size(); ++i) {
        EXPECT_GT(burst[i]->_flight.halfThickness, 0.0f);
        EXPECT_TRUE(burst[i]->_flight.Grounded() || burst[i]->Velocity().y < rise[i] - 1.0f) << i;
    }
    Frames(15);  // just under three seconds after the burst
    EXPECT_EQ(shells().size(), markers.size());
    Frames(10);
    EXPECT_TRUE(shells().empty());
}

}  // namespace
