/*
 * Drives the entity service through engine frames and checks it mostly by a shared journal, to
 * which logic hooks and events append lines that the tests compare with exact sequences. A show
 * that needs a new instance completes on a later frame, while one that finds a pooled instance
 * completes inside the call. A hide runs its hooks at once, but its event arrives with a later
 * frame. So the tests step frames to let reads, events and updates happen, and clear the journal
 * to look at one step alone.
 */
#include "framework/entity/EntityService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/FrameworkFixture.h"
#include "framework/entity/EntityEvents.h"
#include "framework/entity/EntityLogic.h"

#include <gtest/gtest.h>

namespace {

using framework::EntityLogic;
using kivtest::Ud;

// Writes every hook call as "<entity id>:<hook>(<arguments>)"; updates are only counted.
class ProbeEntity : public EntityLogic {
public:
    // Set by the fixture's creator callback before any hook runs; Write uses it without a null
    // check.
    std::vector<std::string>* journal = nullptr;
    int updates = 0;
    // Optional action run inside the update pass, after the count goes up. Tests use it to record
    // the update order or to hide entities in mid-pass.
    std::function<void()> onUpdate;

    void OnInit(const std::any& userData) override { Write("OnInit(" + Ud(userData) + ")"); }
    void OnShow(const std::any& userData) override { Write("OnShow(" + Ud(userData) + ")"); }
    void OnHide(bool isShutdown, const std::any& userData) override {
        // A plain hide with "bye" writes "1:OnHide(bye)"; a shutdown without user data writes
        // "1:OnHide(shutdown,-)".
        Write(std::string(isShutdown ? "OnHide(shutdown," : "OnHide(") + Ud(userData) + ")");
    }
    void OnRecycle() override { Write("OnRecycle"); }
    // The parent's side of an attach: the line begins with the parent's id and names the child, as
    // in "1:OnAttached(2,att)". OnAttachTo writes the mirror line from the child's side. The
    // transform argument is not recorded.
    void OnAttached(EntityLogic& child, engine::Transform&, const std::any& userData) override {
        Write("OnAttached(" + std::to_string(child.EntityId()) + "," + Ud(userData) + ")");
    }
    void OnDetached(EntityLogic& child, const std::any& userData) override {
        Write("OnDetached(" + std::to_string(child.EntityId()) + "," + Ud(userData) + ")");
    }
    void OnAttachTo(EntityLogic& parent, engine::Transform&, const std::any& userData) override {
        Write("OnAttachTo(" + std::to_string(parent.EntityId()) + "," + Ud(userData) + ")");
    }
    void OnDetachFrom(EntityLogic& parent, const std::any& userData) override {
        Write("OnDetachFrom(" + std::to_string(parent.EntityId()) + "," + Ud(userData) + ")");
    }
    void OnUpdate(float, float) override {
        ++updates;
        if (onUpdate) onUpdate();
    }

private:
    // The prefix is the id at the time of the call, so an instance reused from the pool writes
    // under its new id and its two lives can be told apart.
    void Write(const std::string& what) { journal->push_back(std::to_string(EntityId()) + ":" + what); }
};

// A second logic class, so that reuse by logic class can be told apart.
class OtherProbeEntity : public ProbeEntity {};

constexpr const char* kCube = "Assets/GameMain/Entities/Cube.prefab";
constexpr const char* kBall = "Assets/GameMain/Entities/Ball.prefab";

// Gives each test two assets that can be told apart: a Cube with a Marker and a "Mesh" child, and
// a bare Ball. Event lines begin with a word and hook lines with an id, so Lines can pick out
// either by prefix.
class EntityServiceTest : public kivtest::FrameworkTest {
protected:
    EntityServiceTest() {
        WriteAsset(kCube, R"({ "name": "Cube", "components": [ { "type": "Marker", "label": "cube" } ],
                               "children": [ { "name": "Mesh", "position": [0, 2, 0] } ] })");
        WriteAsset(kBall, R"({ "name": "Ball" })");
        Record<framework::ShowEntitySuccessEventArgs>([](const framework::ShowEntitySuccessEventArgs& e) {
            return "shown " + std::to_string(e.Entity ? e.Entity->EntityId() : 0) + " " + Ud(e.UserData);
        });
        Record<framework::ShowEntityFailureEventArgs>([this](const framework::ShowEntityFailureEventArgs& e) {
            // The message goes to its own list, which keeps its wording out of the exact journal
            // comparisons.
            errors.push_back(e.ErrorMessage);
            return "show failed " + std::to_string(e.EntityId) + " " + Ud(e.UserData);
        });
        Record<framework::HideEntityCompleteEventArgs>([](const framework::HideEntityCompleteEventArgs& e) {
            return "hidden " + std::to_string(e.EntityId) + " " + Ud(e.UserData);
        });
    }
    framework::EntityService& Entities() { return fw->Entity(); }

    // T selects the logic class, and its type name goes along with the request so that instances
    // of different classes are pooled apart. An empty userData shows in the journal as "-".
    template <typename T = ProbeEntity>
    void Show(int id, const char* asset, std::any userData = {}, const std::string& group = "Default") {
        Entities().ShowEntity(
            id, typeid(T).name(),
            [this](engine::GameObject& object) -> EntityLogic* {
                // The logic and its journal pointer stay on the object while it is pooled, so a
                // reused instance goes on writing to the same journal.
                T* logic = object.AddComponent<T>();
                logic->journal = &journal;
                return logic;
            },
            asset, group, 0, std::move(userData));
    }
    // The cast also accepts OtherProbeEntity, which derives from ProbeEntity. Null or an unrelated
    // logic class gives null, so one check is enough.
    ProbeEntity* Get(int id) { return dynamic_cast<ProbeEntity*>(Entities().GetEntity(id)); }

    // Messages in order of delivery, filled by the failure subscriber in the constructor.
    std::vector<std::string> errors;
};

TEST_F(EntityServiceTest, AShowCompletesOnALaterFrameWithInitThenShowThenAnUpdateEveryFrame) {
    Show(1, kCube, 7);
    // Nothing may happen inside the call itself: the id is loading but not yet present, and no
    // hook has run.
    EXPECT_FALSE(Entities().HasEntity(1));
    EXPECT_TRUE(Entities().IsLoadingEntity(1));
    EXPECT_TRUE(journal.empty());

    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"1:OnInit(7)", "1:OnShow(7)", "shown 1 7"}));
    EXPECT_TRUE(Entities().HasEntity(1));
    EXPECT_FALSE(Entities().IsLoadingEntity(1));
    ProbeEntity* cube = Get(1);
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(cube->Available());
    EXPECT_TRUE(cube->Visible());
    EXPECT_EQ(cube->EntityAssetName(), kCube);
    EXPECT_EQ(cube->EntityGroupName(), "Default");
    EXPECT_TRUE(Entities().HasEntityGroup("Default"));
    // Built from the file, and kept out of the level scenes.
    engine::GameObject& object = cube->GetGameObject();
    ASSERT_NE(object.GetComponent<kivtest::Marker>(), nullptr);
    EXPECT_EQ(object.GetComponent<kivtest::Marker>()->label, "cube");
    EXPECT_NE(object.FindChild("Mesh"), nullptr);
    EXPECT_EQ(&object.GetScene(), &engine.PersistentScene());

    // How many updates already ran depends on which of the two frames completed the show, so a
    // baseline is taken and the exact growth is checked from there.
    const int before = cube->updates;
    EXPECT_GE(before, 1);
    Frames(3);
    EXPECT_EQ(cube->updates, before + 3);

    // Hiding the object is not hiding the entity.
    cube->SetVisible(false);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_TRUE(Entities().HasEntity(1));
    cube->SetVisible(true);
    EXPECT_TRUE(object.ActiveSelf());
}

TEST_F(EntityServiceTest, AHiddenEntityStopsUpdatingAndIsReusedWithoutASecondInit) {
    Show(1, kCube, std::string("a"));
    Frames(2);
    ProbeEntity* cube = Get(1);
    ASSERT_NE(cube, nullptr);
    journal.clear();

    Entities().HideEntity(1, std::string("bye"));
    // Both hooks run inside HideEntity. The "hidden" line is still absent here and turns up only
    // after the frames below.
    EXPECT_EQ(journal, (std::vector<std::string>{"1:OnHide(bye)", "1:OnRecycle"}));
    EXPECT_FALSE(Entities().HasEntity(1));
    // The pointer is still good after the hide because the object went into the pool and was not
    // destroyed.
    EXPECT_FALSE(cube->Available());
    EXPECT_FALSE(cube->GetGameObject().ActiveSelf());
    EXPECT_EQ(Entities().PooledCount("Default"), 1);
    const int updates = cube->updates;
    Frames(3);
    EXPECT_EQ(cube->updates, updates);
    EXPECT_EQ(Lines("hidden"), std::vector<std::string>{"hidden 1 bye"});

    journal.clear();
    Show(2, kCube, std::string("b"));
    // No frame has run since Show, so the instance must have come straight from the pool, now
    // carrying id 2.
    EXPECT_EQ(Get(2), cube);
    EXPECT_EQ(cube->EntityId(), 2);
    EXPECT_TRUE(cube->Available());
    EXPECT_TRUE(cube->GetGameObject().ActiveSelf());
    EXPECT_EQ(Entities().PooledCount("Default"), 0);
    Frames(2);
    // OnInit is missing because this instance had it in its first life; a reuse runs OnShow alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"2:OnShow(b)", "shown 2 b"}));
    // An exact count is possible here: the entity was shown before the first of the two frames, so
    // it is updated in both.
    EXPECT_EQ(cube->updates, updates + 2);

    // Only the same asset, logic class and group take the pooled instance.
    Entities().HideEntity(2);
    // With the cube back in the pool, each of these three shows differs from it in one respect:
    // the asset, the logic class or the group.
    Show(3, kBall);
    Show<OtherProbeEntity>(4, kCube);
    Show(5, kCube, {}, "Other");
    Frames(2);
    for (int id : {3, 4, 5}) {
        ASSERT_NE(Get(id), nullptr) << id;
        EXPECT_NE(Get(id), cube) << id;
    }
    EXPECT_EQ(Lines("3:OnInit").size() + Lines("4:OnInit").size() + Lines("5:OnInit").size(), 3u);
    // The cube is still waiting in the pool, untaken by any of the three.
    EXPECT_EQ(Entities().PooledCount("Default"), 1);
}

TEST_F(EntityServiceTest, EachShowTakesTheLongestHiddenInstanceOfItsOwnKind) {
    Show(1, kCube);
    Show<OtherProbeEntity>(2, kCube);
    Show(3, kCube);
    Show(4, kBall);
    Frames(2);
    // The leading null makes the index equal the entity id.
    ProbeEntity* was[5] = {nullptr, Get(1), Get(2), Get(3), Get(4)};
    // Kinds hidden interleaved: the cubes of the first class went 3 then 1.
    for (int id : {3, 4, 2, 1})
        Entities().HideEntity(id);
    EXPECT_EQ(Entities().PooledCount("Default"), 4);

    // Hidden in the order 3, 4, 2, 1. Show 5 must pass over 3 and 4 to reach the one
    // OtherProbeEntity, 2. Shows 6 and 8 then take the plain cubes in the order they were hidden,
    // 3 before 1.
    Show<OtherProbeEntity>(5, kCube);
    Show(6, kCube);
    Show(7, kBall);
    Show(8, kCube);
    EXPECT_EQ(Get(5), was[2]);
    EXPECT_EQ(Get(6), was[3]);
    EXPECT_EQ(Get(7), was[4]);
    EXPECT_EQ(Get(8), was[1]);
    EXPECT_EQ(Entities().PooledCount("Default"), 0);
    // A kind whose pool ran dry loads a new instance.
    Show(9, kCube);
    // The asset has been read already, yet a new instance still waits for a later frame.
    EXPECT_TRUE(Entities().IsLoadingEntity(9));
    Frames(2);
    ASSERT_NE(Get(9), nullptr);
    for (ProbeEntity* old : was)
        EXPECT_NE(Get(9), old);
}

TEST_F(EntityServiceTest, AReusedInstanceIsNamedByItsOwnAssetAndGroupInEveryLaterHide) {
    // This subscriber works beside the fixture's own, so each hide writes both a "hidden" and a
    // "names" line; the check below filters by prefix.
    Record<framework::HideEntityCompleteEventArgs>([](const framework::HideEntityCompleteEventArgs& e) {
        return "names " + std::to_string(e.EntityId) + " " + e.EntityAssetName + " " + e.EntityGroupName;
    });
    struct Case {
        int id;
        const char* asset;
        const char* group;
    };
    // Two assets in two groups make four separate kinds, so a mix-up of either name would show.
    const Case cases[] = {
        {1, kCube, "Default"}, {2, kBall, "Default"}, {3, kCube, "Other"}, {4, kBall, "Other"}};
    for (const Case& c : cases)
        Show(c.id, c.asset, {}, c.group);
    Frames(2);
    // Three rounds of hiding all and showing them again under new ids: from the second on, every
    // show takes a pooled instance.
    for (int round = 0; round < 3; ++round) {
        // Ids move up by ten each round: 1 to 4 are hidden and come back as 11 to 14, then 21 to
        // 24, then 31 to 34.
        for (const Case& c : cases)
            Entities().HideEntity(c.id + 10 * round);
        for (const Case& c : cases)
            Show(c.id + 10 * (round + 1), c.asset, {}, c.group);
        for (const Case& c : cases) {
            const int id = c.id + 10 * (round + 1);
            // No frame runs between the show and this check, so a null would mean the instance was
            // not taken from the pool.
            ASSERT_NE(Get(id), nullptr) << id;
            EXPECT_EQ(Get(id)->EntityAssetName(), c.asset) << id;
            EXPECT_EQ(Get(id)->EntityGroupName(), c.group) << id;
        }
    }
    // One frame delivers all twelve hide events, in the order of the hides.
    Frames(1);
    std::vector<std::string> expected;
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
            expected.push_back("names " + std::to_string(c.id + 10 * round) + " " + c.asset + " " + c.group);
    EXPECT_EQ(Lines("names"), expected);
    EXPECT_EQ(Entities().PooledCount("Default") + Entities().PooledCount("Other"), 0);
}

TEST_F(EntityServiceTest, UpdatesKeepTheShowOrderAndPausesThroughManyHidesAndReshows) {
    std::vector<int> order;
    const auto show = [&](int id) {
        Show(id, kCube);
        Frames(1);  // the first show of the asset waits for its read
    };
    // Each show gets a frame of its own, so the entities enter the update order as 1 to 8.
    for (int id = 1; id <= 8; ++id)
        show(id);
    for (int id = 1; id <= 8; ++id)
        Get(id)->onUpdate = [&order, id] { order.push_back(id); };
    Entities().SetEntityUpdates(3, false);
    // Hide most of them one by one, then show pooled ones under new ids, in turn.
    for (int id : {1, 2, 4, 6, 7}) {
        Entities().HideEntity(id);
        Frames(1);
    }
    for (int id = 9; id <= 11; ++id) {
        Show(id, kCube);  // a pooled instance: shown at once
        // The reused instance still carries the callback of its former id, which would push the
        // old number, so it has to be replaced.
        Get(id)->onUpdate = [&order, id] { order.push_back(id); };
    }
    order.clear();
    Frames(1);
    // Reused instances join at the end of the order, whatever place they had in their former life.
    EXPECT_EQ(order, (std::vector<int>{5, 8, 9, 10, 11}));  // 3 is paused
    Entities().SetEntityUpdates(3, true);
    Entities().HideEntity(5);
    order.clear();
    Frames(2);
    // Resumed, 3 takes its old place ahead of 8 and does not go to the end. Hidden 5 is gone,
    // which leaves five ids for each of the two frames.
    EXPECT_EQ(order, (std::vector<int>{3, 8, 9, 10, 11, 3, 8, 9, 10, 11}));
}

TEST_F(EntityServiceTest, UpdatesOfManyEntitiesFollowTheirPausesAcrossHidesAndTheSqueeze) {
    // Enough entities for several words of update flags; most of them paused, like resting foods.
    constexpr int kCount = 200;
    std::vector<int> order;
    Show(1, kCube);
    Frames(1);  // the asset is read
    for (int id = 2; id <= kCount; ++id)
        Show(id, kCube);
    Frames(1);
    for (int id = 1; id <= kCount; ++id)
        Get(id)->onUpdate = [&order, id] { order.push_back(id); };
    // Ids 64 and 65 sit at zero-based positions 63 and 64, on either side of a 64-bit boundary; 1
    // and 200 are the two ends, and the multiples of 7 are scattered between. That makes 32
    // updating entities out of 200.
    const auto updating = [](int id) {
        return id % 7 == 0 || id == 1 || id == 64 || id == 65 || id == kCount;
    };
    for (int id = 1; id <= kCount; ++id)
        if (!updating(id)) Entities().SetEntityUpdates(id, false);
    // Builds the wanted order for a given set of shown ids. Ascending ids match the update order
    // because the entities were shown in that order.
    const auto expected = [&](auto shown) {
        std::vector<int> ids;
        for (int id = 1; id <= kCount; ++id)
            if (shown(id) && updating(id)) ids.push_back(id);
        return ids;
    };
    order.clear();
    Frames(1);
    EXPECT_EQ(order, expected([](int) { return true; }));

    // Hide more than half of them (the list is squeezed), some updating and some paused; an
    // entity paused before the squeeze stays paused after it.
    const auto kept = [](int id) { return id % 3 == 0 || id > 180; };
    // Kept are the 60 multiples of 3 up to 180 and the 20 ids above it, so 120 of the 200 are
    // hidden.
    for (int id = 1; id <= kCount; ++id)
        if (!kept(id)) Entities().HideEntity(id);
    // This frame's order is thrown away by the clear; the next one is compared.
    Frames(1);
    order.clear();
    Frames(1);
    // Twelve remain: the multiples of 21 up to 168, then 182, 189, 196 and 200.
    EXPECT_EQ(order, expected(kept));
    // A pooled instance shown again updates after all the others, once.
    Show(kCount + 1, kCube);
    Get(kCount + 1)->onUpdate = [&order] { order.push_back(kCount + 1); };
    Entities().SetEntityUpdates(3, true);
    order.clear();
    Frames(1);
    std::vector<int> want = expected([&](int id) { return kept(id) || id == 3; });
    // updating(3) is false, so expected leaves 3 out and it is added by hand. It belongs in front
    // because 1 and 2 are hidden.
    want.insert(want.begin(), 3);
    want.push_back(kCount + 1);
    EXPECT_EQ(order, want);
}

TEST_F(EntityServiceTest, ShowingAnIdThatIsShownOrStillLoadingFails) {
    Show(1, kCube, 1);
    Show(1, kBall, 2);  // still loading
    Frames(2);
    Show(1, kCube, 3);  // shown
    Frames(2);
    // Each refused show reports its own user data, 2 and 3, while the first show goes through
    // undisturbed.
    EXPECT_EQ(Lines("show failed"), (std::vector<std::string>{"show failed 1 2", "show failed 1 3"}));
    EXPECT_EQ(Lines("shown"), std::vector<std::string>{"shown 1 1"});
    EXPECT_EQ(Lines("1:OnInit"), std::vector<std::string>{"1:OnInit(1)"});
    ASSERT_NE(Get(1), nullptr);
    // The refused second show asked for the Ball, so the name proves that it did not replace the
    // load already under way.
    EXPECT_EQ(Get(1)->GetGameObject().Name(), "Cube");
    EXPECT_EQ(Entities().EntityCount(), 1);
}

TEST_F(EntityServiceTest, AShowThatCannotBeMadeFailsWithItsUserDataAndLeavesTheIdFree) {
    // Broken is cut off in the middle of the JSON; List is valid JSON, but an array where the
    // other prefabs have an object.
    WriteAsset("Assets/GameMain/Entities/Broken.prefab", "{ \"name\": \n");
    WriteAsset("Assets/GameMain/Entities/List.prefab", "[1, 2]");
    struct Case {
        const char* asset;
        bool noLogic;
    };
    // A missing file, a parse failure, a wrong top-level type, an empty path, and a good asset
    // whose creator returns null, so that in the last case the logic alone is at fault.
    const Case cases[] = {{"Assets/GameMain/Entities/Missing.prefab", false},
                          {"Assets/GameMain/Entities/Broken.prefab", false},
                          {"Assets/GameMain/Entities/List.prefab", false},
                          {"", false},
                          {kBall, true}};
    int id = 10;
    for (const Case& c : cases) {
        ++id;
        journal.clear();
        errors.clear();
        if (c.noLogic) {
            Entities().ShowEntity(
                id, "Nothing", [](engine::GameObject&) -> EntityLogic* { return nullptr; }, c.asset,
                "Default", 0, id * 10);
        } else {
            Show(id, c.asset, id * 10);
        }
        Frames(3);
        // The whole journal is this one line, so no hook ran and the failure was reported once.
        // The ids run from 11 to 15 with ten times the id as user data, as in "show failed 11
        // 110".
        EXPECT_EQ(journal, std::vector<std::string>{"show failed " + std::to_string(id) + " " +
                                                    std::to_string(id * 10)})
            << c.asset;
        // An ASSERT, so that the next line does not read errors[0] from an empty list.
        ASSERT_EQ(errors.size(), 1u) << c.asset;
        EXPECT_FALSE(errors[0].empty()) << c.asset;
        EXPECT_FALSE(Entities().HasEntity(id)) << c.asset;
        EXPECT_FALSE(Entities().IsLoadingEntity(id)) << c.asset;
    }
    // A failed id may be shown again.
    journal.clear();
    // The id is 15 here, the one whose creator returned null; the same asset now succeeds with a
    // real logic.
    Show(id, kBall, 1);
    Frames(2);
    EXPECT_EQ(Lines("shown"), std::vector<std::string>{"shown " + std::to_string(id) + " 1"});
}

TEST_F(EntityServiceTest, EveryShowWaitingForAMissingAssetFailsWithItsOwnUserData) {
    Show(1, "Assets/GameMain/Entities/Missing.prefab", 10);
    Show(2, "Assets/GameMain/Entities/Missing.prefab", 20);
    Frames(3);
    // Both shows wait on the same asset, and their failures arrive in the order the shows were
    // made.
    EXPECT_EQ(journal, (std::vector<std::string>{"show failed 1 10", "show failed 2 20"}));
    EXPECT_EQ(Entities().LoadingCount(), 0);
}

TEST_F(EntityServiceTest, HideAllLoadingEntitiesDropsTheShowsStillWaiting) {
    Show(1, kCube);
    Frames(2);
    Show(2, kBall);  // its asset is still to be read
    Show(3, kCube);  // its asset is read already
    // Hidden only after show 3 was requested: had the pool held this cube earlier, show 3 would
    // have taken it and would not be loading.
    Entities().HideEntity(1);
    Show(4, kCube);  // takes the pooled instance at once: no longer loading
    Entities().HideAllLoadingEntities();
    EXPECT_FALSE(Entities().IsLoadingEntity(2));
    EXPECT_FALSE(Entities().IsLoadingEntity(3));
    EXPECT_EQ(Entities().LoadingCount(), 0);
    Frames(3);
    EXPECT_FALSE(Entities().HasEntity(2));
    EXPECT_FALSE(Entities().HasEntity(3));
    EXPECT_TRUE(Entities().HasEntity(4));
    // Dropped shows end silently, with neither a hook call nor a failure event.
    EXPECT_TRUE(Lines("2:").empty());
    EXPECT_TRUE(Lines("3:").empty());
    EXPECT_TRUE(Lines("show failed").empty());

    // The dropped ids are free again.
    Show(2, kBall, 5);
    Frames(2);
    EXPECT_EQ(Lines("shown 2"), std::vector<std::string>{"shown 2 5"});
}

TEST_F(EntityServiceTest, HideAllLoadedEntitiesHidesEveryShownEntityAndLetsTheLoadingOnesGoOn) {
    Show(1, kCube);
    Show(2, kCube);
    Frames(2);
    Show(3, kBall);
    journal.clear();
    Entities().HideAllLoadedEntities(std::string("all"));
    // Checked id by id, so the test does not fix the order in which the two are hidden.
    EXPECT_EQ(Lines("1:OnHide"), std::vector<std::string>{"1:OnHide(all)"});
    EXPECT_EQ(Lines("2:OnHide"), std::vector<std::string>{"2:OnHide(all)"});
    EXPECT_EQ(Entities().EntityCount(), 0);
    EXPECT_EQ(Entities().PooledCount("Default"), 2);
    EXPECT_TRUE(Entities().IsLoadingEntity(3));
    Frames(2);
    EXPECT_TRUE(Entities().HasEntity(3));
}

TEST_F(EntityServiceTest, AttachedChildrenFollowTheirParentAndAreHiddenBeforeIt) {
    for (int id : {1, 2, 3})
        Show(id, kCube);
    Frames(2);
    ProbeEntity* parent = Get(1);
    ProbeEntity* child = Get(2);
    ProbeEntity* grandchild = Get(3);
    ASSERT_TRUE(parent && child && grandchild);
    // The group's node, under which unattached entities sit. It is noted now to check that
    // detached and pooled entities return to it.
    engine::Transform& groupRoot = *parent->GetTransform().Parent();
    parent->GetTransform().SetPosition({5, 0, 0});
    child->GetTransform().SetPosition({1, 0, 0});
    journal.clear();

    Entities().AttachEntity(2, 1, nullptr, std::string("att"));
    // Both hooks run inside the call, the parent's first. The null transform means the parent
    // entity's own transform, as the check on Parent() shows.
    EXPECT_EQ(journal, (std::vector<std::string>{"1:OnAttached(2,att)", "2:OnAttachTo(1,att)"}));
    EXPECT_EQ(Entities().ParentEntityId(2), 1);
    EXPECT_EQ(child->GetTransform().Parent(), &parent->GetTransform());
    // The world position is kept: with the parent at x = 5 and the child at 1, the offset is -4,
    // so moving the parent to 6 puts the child at 2.
    EXPECT_LT(glm::distance(child->GetTransform().Position(), engine::Vec3(1, 0, 0)), 1e-5f);  // stays put
    parent->GetTransform().SetPosition({6, 0, 0});
    EXPECT_LT(glm::distance(child->GetTransform().Position(), engine::Vec3(2, 0, 0)), 1e-5f);  // then follows

    // Onto one of the parent's own transforms, then off again.
    engine::Transform* mesh = parent->GetTransform().Find("Mesh");
    ASSERT_NE(mesh, nullptr);
    journal.clear();
    Entities().AttachEntity(3, 1, mesh);
    EXPECT_EQ(grandchild->GetTransform().Parent(), mesh);
    Entities().DetachEntity(3, std::string("det"));
    EXPECT_EQ(journal, (std::vector<std::string>{"1:OnAttached(3,-)", "3:OnAttachTo(1,-)",
                                                 "1:OnDetached(3,det)", "3:OnDetachFrom(1,det)"}));
    // Zero stands for no parent.
    EXPECT_EQ(Entities().ParentEntityId(3), 0);
    EXPECT_EQ(grandchild->GetTransform().Parent(), &groupRoot);

    // Hiding the parent hides the whole tree, deepest first, each leaving its parent before it goes.
    Entities().AttachEntity(3, 2);
    journal.clear();
    Entities().HideEntity(1, 9);
    // The chain is 3 under 2 under 1. Each child is detached, hidden and recycled before its
    // parent is, and the user data 9 of the one call reaches every hook that takes any.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"2:OnDetached(3,9)", "3:OnDetachFrom(2,9)", "3:OnHide(9)",
                                        "3:OnRecycle", "1:OnDetached(2,9)", "2:OnDetachFrom(1,9)",
                                        "2:OnHide(9)", "2:OnRecycle", "1:OnHide(9)", "1:OnRecycle"}));
    EXPECT_EQ(Entities().EntityCount(), 0);
    EXPECT_EQ(Entities().PooledCount("Default"), 3);
    // Back in the pool as separate objects, so a later show of one does not bring the others.
    EXPECT_EQ(child->GetTransform().Parent(), &groupRoot);
    EXPECT_EQ(grandchild->GetTransform().Parent(), &groupRoot);
    Show(4, kCube);
    Frames(1);
    ProbeEntity* reused = Get(4);
    ASSERT_NE(reused, nullptr);
    // This would be false if the instance were still under a pooled, inactive parent.
    EXPECT_TRUE(reused->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(reused->GetTransform().ChildCount(), 1);  // only its own "Mesh"
}

TEST_F(EntityServiceTest, AttachingToItselfOrToAnEntityNotShownIsRefused) {
    Show(1, kCube);
    Show(2, kCube);
    Frames(2);
    Show(3, kCube);  // still loading
    journal.clear();
    engine::LogCapture capture;
    // Four refusals: onto itself, onto an unknown parent, with an unknown child, and with a child
    // still loading. Each logs one line and runs no hook.
    Entities().AttachEntity(1, 1);
    Entities().AttachEntity(1, 99);
    Entities().AttachEntity(99, 1);
    Entities().AttachEntity(3, 1);
    EXPECT_EQ(capture.Count("Can not attach entity"), 4);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Entities().ParentEntityId(1), 0);
    EXPECT_EQ(Get(1)->GetTransform().ChildCount(), 1);
}

TEST_F(EntityServiceTest, AnEntityHiddenDuringTheUpdatePassIsNotUpdatedAgain) {
    for (int id : {1, 2, 3})
        Show(id, kCube);
    Frames(2);
    ProbeEntity* first = Get(1);
    ProbeEntity* second = Get(2);
    ProbeEntity* third = Get(3);
    const int firstUpdates = first->updates;
    const int secondUpdates = second->updates;
    const int thirdUpdates = third->updates;
    // The first to update hides itself and the one after the next.
    first->onUpdate = [this] {
        Entities().HideEntity(1);
        Entities().HideEntity(3);
    };
    Frames(3);
    // The update that hid the first entity is its last. The second misses none of its three
    // although its predecessor left in mid-pass, and the third, due later in that same pass, gets
    // no update at all.
    EXPECT_EQ(first->updates, firstUpdates + 1);
    EXPECT_EQ(second->updates, secondUpdates + 3);
    EXPECT_EQ(third->updates, thirdUpdates);
}

TEST_F(EntityServiceTest, TheFrameworkShutdownHidesEveryEntityAsAShutdownAndShowsNoMore) {
    Show(1, kCube);
    Frames(2);
    // The Ball has not been read yet, so this show is still loading when the shutdown comes.
    Show(2, kBall);
    journal.clear();
    fw->Shutdown();
    // Entity 2 leaves no line because it was not shown yet, and no "hidden" event is written for
    // entity 1 either.
    EXPECT_EQ(journal, (std::vector<std::string>{"1:OnHide(shutdown,-)", "1:OnRecycle"}));
    EXPECT_EQ(Entities().EntityCount(), 0);
    EXPECT_EQ(Entities().LoadingCount(), 0);
    // OnRecycle ran, yet the pool ends up empty, unlike after an ordinary hide.
    EXPECT_EQ(Entities().PooledCount("Default"), 0);
    Frames(3);
    // Further frames add nothing, so the pending show of entity 2 does not complete after the
    // shutdown.
    EXPECT_EQ(journal.size(), 2u);
}

}  // namespace
