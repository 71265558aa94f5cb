/*
 * Tests the level-changing doors from both ends. The first fixture drives the spawner on bare
 * stage markers and looks at when, where and with what operation, number and label doors appear.
 * The second loads the real level, places single doors by hand and sends the player through its
 * own trigger method. Both steer the game state directly, because spawning and taking depend on
 * it. Door lifetimes are long where doors are counted and short where their expiry is the point.
 */
#include "game/ObstacleFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/TextMesh.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/foods/FoodsRowComponent.h"
#include "kiv/game/Game.h"
#include "kiv/racers/MyPlayerEntity.h"
#include "kiv/stage/DoorEntity.h"
#include "kiv/stage/DoublyDoorManager.h"

#include <map>
#include <set>

namespace {

using namespace KivSpace;
using engine::Vec3;

// Uses the spawner singleton with its settings set by each test. Doors appear around stages that
// have food rows, so a test must call `FoodRow` before it expects any.
class Doors : public KivTest::ObstacleFixture {
protected:
    DoublyDoorManager* spawner = nullptr;

    void SetUp() override {
        ObstacleFixture::SetUp();
        spawner = DoublyDoorManager::Instance();
        // Drops what the spawner has remembered, so the tests begin from no known doors.
        spawner->ClearAllCached();
    }
    // A stage marker with one food row of racer 101.
    void FoodRow(StageIndex stage, const Vec3& markerAt) {
        engine::GameObject& marker = engine->CreateObject("marker");
        marker.GetTransform().SetPosition(markerAt);
        auto* row = marker.AddComponent<RandomFoodsRowComponent>();
        row->Init(FoodTypeOf(101), false);
        // Registering the row under a stage is what makes that stage count for the spawner; the
        // marker's position becomes the centre its doors are spread around.
        FoodsManager::Instance()->CachedRowComponent(*row, stage);
    }
    std::vector<DoorEntity*> DoorsNow() { return Shown<DoorEntity>("Door"); }
};

TEST_F(Doors, TheyComeOnlyInPlayAroundEveryStageWithFoodRows) {
    FoodRow(StageIndex::Stage1, {0, 0, 40});
    FoodRow(StageIndex::Stage3, {0, 0, 140});  // stage 2 has no foods: no doors there
    spawner->AutoRefreshInterval = 2.0f;
    spawner->AutoRefreshCountOnce = 1.5f;  // rounds up: two doors a stage
    spawner->DoorKeepInterval = 30.0f;

    Seconds(5.0f);  // the home screen: no doors, and the timer does not run
    EXPECT_TRUE(DoorsNow().empty());
    // Had the timer run during these five seconds, it would have passed the 2 s interval twice and
    // doors would appear right after the start instead of two seconds later.
    EXPECT_EQ(spawner->AutoRefreshIntervalAdd, 0.0f);

    game().State = GameState::Start;
    Seconds(1.9f);
    EXPECT_TRUE(DoorsNow().empty());
    // The clock in play goes from 1.9 s to 2.2 s, across the 2 s interval and well short of the
    // next one at 4 s. Two stages with two doors each give four.
    Seconds(0.3f);
    const std::vector<DoorEntity*> doors = DoorsNow();
    ASSERT_EQ(doors.size(), 4u);
    std::map<float, int> perMarker;
    for (const DoorEntity* door : doors) {
        const Vec3 p = door->CachedTransform().Position();
        // The markers stand at 40 and 140, so 90 is halfway between them, and doors reach at most
        // 13 from their own marker. No door can be counted for the wrong one.
        const float marker = p.z < 90.0f ? 40.0f : 140.0f;
        perMarker[marker] += 1;
        EXPECT_GE(p.x, -12.0f);
        EXPECT_LT(p.x, 13.0f);
        EXPECT_GE(p.z - marker, -12.0f);
        EXPECT_LT(p.z - marker, 13.0f);
    }
    EXPECT_EQ(perMarker, (std::map<float, int>{{40.0f, 2}, {140.0f, 2}}));

    game().State = GameState::Finish;  // the level is over: nothing more comes
    // More than two intervals pass, so a running timer would add doors. The 30 s keep time rules
    // out that an old door's expiry hides a new one.
    Seconds(4.5f);
    EXPECT_EQ(DoorsNow().size(), 4u);
}

TEST_F(Doors, EachDrawMatchesItsOperationNumberLookAndLabel) {
    FoodRow(StageIndex::Stage1, {0, 0, 40});
    // One stage and one door a draw, so 120 calls must give exactly 120 doors. The 60 s keep time
    // holds them all until they are read.
    spawner->AutoRefreshCountOnce = 1.0f;
    spawner->DoorKeepInterval = 60.0f;
    for (int i = 0; i < 120; ++i)
        spawner->ProduceDoublyDoor();
    Frames(3);
    const std::vector<DoorEntity*> doors = DoorsNow();
    ASSERT_EQ(doors.size(), 120u);

    // What an operation may look like: its entity type, the numbers it may carry and the sign
    // before the number on its label. `Add` and `Ride` share one look, `Reduce` and `Except` the
    // other.
    struct Rule {
        int look;
        std::set<int> counts;
        const char* sign;
    };
    const std::map<Caculate, Rule> rules = {{Caculate::Add, {30003, {1, 2}, "+"}},
                                            {Caculate::Reduce, {30002, {1, 2}, "-"}},
                                            {Caculate::Ride, {30003, {1, 2, 3}, "x"}},
                                            {Caculate::Except, {30002, {1, 2}, "\xC3\xB7"}}};
    std::set<std::pair<Caculate, int>> seen;
    int exceptOnes = 0, excepts = 0;
    for (const DoorEntity* door : doors) {
        ASSERT_NE(door->Data, nullptr);
        const Caculate op = door->CaculateType();
        const int n = door->CaculateCount();
        // The lookup by `at` throws on an operation outside the table, so an unknown one fails the
        // test instead of passing unnoticed.
        const Rule& rule = rules.at(op);
        EXPECT_EQ(door->Data->TypeId(), rule.look);
        EXPECT_TRUE(rule.counts.count(n)) << static_cast<int>(op) << " " << n;
        ASSERT_NE(door->LableText.Get(), nullptr);
        EXPECT_EQ(door->LableText->Text(), rule.sign + std::to_string(n));
        EXPECT_EQ(door->Data->KeepTime, 60.0f);
        // The racer asks the touched collider's object for the door.
        const auto* trigger = door->GetGameObject().GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->IsTrigger());
        EXPECT_EQ(door->GetGameObject().GetComponent<IDoor>(), door);
        seen.emplace(op, n);
        if (op == Caculate::Except) {
            ++excepts;
            exceptOnes += n == 1;
        }
    }
    // The table allows 2 + 2 + 3 + 2 = 9 pairs. Since each number was checked against its rule
    // above, nine different pairs mean that all were drawn.
    EXPECT_EQ(seen.size(), 9u);  // every operation with every number it may carry
    // A divide door carries 1 about seven times in ten.
    EXPECT_GT(exceptOnes * 10, excepts * 5);
    // Multiplying by ten keeps the shares in whole numbers. With 30 divide doors, more than 15 and
    // fewer than 27 must carry a 1, a wide band around the expected 21 that leaves room for
    // chance.
    EXPECT_LT(exceptOnes * 10, excepts * 9);
    EXPECT_EQ(DoorEntity::LableOf(static_cast<Caculate>(3), 2), "");
}

// The level's own player racer, on its real trigger path.
class DoorTaking : public KivTest::GameFixture {
protected:
    // Found among the manager's racers by its type once the level is loaded. The pointer is
    // borrowed; the entity system keeps the racer.
    MyPlayerEntity* player = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(WaitForState(GameState::Loaded));
        ASSERT_TRUE(RunUntil([&] {
            for (const auto& h : PlayerManager::Instance()->_playerEntitys)
                if (auto* p = dynamic_cast<MyPlayerEntity*>(h.Get())) player = p;
            return player != nullptr;
        }));
    }
    // Shows one door far to the side and returns it after two frames, or null when no such entity
    // is there. The look is chosen from the operation by the same rule the spawner follows.
    DoorEntity* Door(Caculate op, int count, float keep) {
        auto data =
            std::make_shared<DoorEntityData>(op == Caculate::Add || op == Caculate::Ride ? 30003 : 30002);
        data->Position = Vec3(40.0f, 0.0f, 0.0f);
        data->CaculateType = op;
        data->CaculateCount = count;
        data->KeepTime = keep;
        // The id is read first because it is the only way back to the entity once it has been
        // shown.
        const int id = data->Id();
        EntityExtension::ShowDefaultEntity<DoorEntity>(data, "Door");
        Frames(2);
        return dynamic_cast<DoorEntity*>(GameEntry::Entity->GetEntity(id));
    }
    // A touch counts only in play; the rest of the time the level waits at its home screen, so
    // that nobody else moves.
    void Touch(DoorEntity& door) {
        game().State = GameState::Start;
        player->OnTriggerEnter(*door.GetGameObject().GetComponent<engine::BoxCollider>());
        game().State = GameState::Loaded;
    }
    // Rounds to whole frames: 2.7 s becomes 162. Plain truncation could lose a frame when the
    // product comes out just below a whole number.
    void Wait(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }
};

TEST_F(DoorTaking, ADoorIsProtectedForASecondThenTakenOnceOrGoneAfterItsKeepTime) {
    KivTest::SetLevel(*player, 3);
    DoorEntity* taken = Door(Caculate::Ride, 2, 3.0f);
    DoorEntity* left = Door(Caculate::Reduce, 2, 3.0f);
    ASSERT_NE(taken, nullptr);
    ASSERT_NE(left, nullptr);

    // Showing the two doors already took up to four frames, so the first is about 0.57 s old here,
    // inside its protected second. After the next wait it is about 1.17 s old and open.
    Wait(0.5f);
    EXPECT_FALSE(taken->CanColliderWithOther());
    Touch(*taken);  // racers pass through a protected door without effect
    EXPECT_EQ(player->PlayerLevel, 3);
    EXPECT_TRUE(taken->Available());

    Wait(0.6f);
    ASSERT_TRUE(taken->CanColliderWithOther());
    Touch(*taken);
    EXPECT_EQ(player->PlayerLevel, 7);  // shown level 4 doubled: 8
    EXPECT_FALSE(taken->Available());
    EXPECT_EQ(player->stats.doorsTaken[DoorOperationIndex(Caculate::Ride)], 1);

    // Nobody takes the other one: it lives one second and its keep time.
    Wait(2.7f);
    // The door has lived about 3.8 s. It goes at 1 + 3 = 4 s, so it is still there now and gone
    // after another 0.4 s.
    EXPECT_TRUE(left->Available());
    Wait(0.4f);
    EXPECT_FALSE(left->Available());
}

}  // namespace
