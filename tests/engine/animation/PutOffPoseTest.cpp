// An animator whose engine draws nothing puts its poses off until they are read. The same script
// is played on two racers, one in an engine that draws (the pose written every frame) and one in
// an engine that does not: wherever the pose is read (the animated pose, the targets after
// ApplyPending) and on every frame for whatever the physics world watches, both must agree to
// the bit.
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Ragdoll.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// Laid out like a racer's body: the animation moves the model, its body and an arm; the head
// and the arm are ragdoll parts.
constexpr const char* kRacer = R"({
  "name": "Racer", "position": [0, 0.2, 0],
  "components": [
    { "type": "Animator", "defaultState": "Idle", "states": {
      "Idle": { "loop": true, "length": 1.2, "tracks": [
        { "path": "Model/Body", "position": [[0, [0, 0.9, 0]], [0.6, [0, 0.95, 0]], [1.2, [0, 0.9, 0]]] },
        { "path": "Model/ArmL", "rotation": [[0, [0, 0, 10]], [0.6, [0, 0, 16]], [1.2, [0, 0, 10]]] } ] },
      "Run": { "loop": true, "length": 0.5, "tracks": [
        { "path": "Model", "rotation": [[0, [10, 0, 0]], [0.25, [-10, 0, 0]], [0.5, [10, 0, 0]]] },
        { "path": "Model/ArmL", "rotation": [[0, [40, 0, 0]], [0.25, [-40, 0, 0]], [0.5, [40, 0, 0]]] } ] },
      "Attack": { "length": 0.4, "tracks": [
        { "path": "Model/ArmL", "position": [[0, [0.5, 1, 0]], [0.2, [0.5, 1.6, 0]]],
                                "rotation": [[0, [0, 0, 10]], [0.2, [0, 0, 150]], [0.4, [0, 0, 10]]] } ] } } },
    { "type": "Ragdoll", "killDuration": 0, "blendTime": 0.3, "pinWeight": 0.5,
      "parts": [ "Model/Head", { "path": "Model/ArmL", "mass": 0.5, "radius": 0.12 } ] } ],
  "children": [ { "name": "Model", "children": [
    { "name": "Body", "position": [0, 0.9, 0] },
    { "name": "Head", "position": [0, 1.6, 0], "children": [ { "name": "Eye", "position": [0, 0, 0.2] } ] },
    { "name": "ArmL", "position": [0.5, 1, 0] } ] } ]
})";

const char* const kTargets[] = {"Model", "Model/Body", "Model/ArmL"};

struct Rig {
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
    std::unique_ptr<engine::Prefab> prefab;
    GameObject* racer = nullptr;
    engine::Animator* animator = nullptr;
    engine::Ragdoll* ragdoll = nullptr;

    Rig(bool drawn, bool colliderUnderBody) {
        engine.SetFramesDrawn(drawn);
        engine::RegisterAnimationComponents(engine.Factory());
        engine::RegisterPhysicsComponents(engine.Factory());
        engine.CreateObject("Ground").AddComponent<engine::BoxCollider>()->SetSize(Vec3(20.0f, 0.2f, 20.0f));
        prefab = engine::Prefab::Parse(kRacer, "Racer.json");
        if (!prefab) return;
        racer = engine.Instantiate(*prefab);
        animator = racer->GetComponent<engine::Animator>();
        ragdoll = racer->GetComponent<engine::Ragdoll>();
        // A trigger that goes with the body, as a hit box under the model would.
        if (colliderUnderBody) {
            auto* hit = Find("Model/Body").GetGameObject().AddComponent<engine::SphereCollider>();
            hit->SetTrigger(true);
            animator->PhysicsChanged();
        }
    }
    Transform& Find(const char* path) { return *racer->GetTransform().Find(path); }
};

// An act on both racers, frames, then (when `read`) a look at the pose.
struct Step {
    std::function<void(Rig&)> act;
    int frames = 0;
    bool read = false;
};

struct Case {
    const char* name;
    bool colliderUnderBody;
    std::vector<Step> steps;
};

void ForEachObject(Transform& t, const std::function<void(Transform&, const std::string&)>& visit,
                   const std::string& path = "") {
    visit(t, path);
    for (int i = 0; i < t.ChildCount(); ++i)
        ForEachObject(*t.GetChild(i), visit, path + "/" + t.GetChild(i)->GetGameObject().Name());
}

// What the simulation sees every frame: the objects the physics world listens to.
void ExpectSameWatched(Rig& drawn, Rig& headless, const std::string& where) {
    ForEachObject(drawn.racer->GetTransform(), [&](Transform& a, const std::string& path) {
        Transform& b = path.empty() ? headless.racer->GetTransform() : headless.Find(path.c_str() + 1);
        ASSERT_EQ(a.Listener() != nullptr, b.Listener() != nullptr) << where << " " << path;
        if (!a.Listener()) return;
        EXPECT_EQ(a.Position(), b.Position()) << where << " " << path;
        EXPECT_EQ(a.Rotation(), b.Rotation()) << where << " " << path;
    });
}

// What a reader of the pose sees: the animated poses, then every object once the pose is out.
void ExpectSameRead(Rig& drawn, Rig& headless, const std::string& where) {
    for (const char* path : kTargets) {
        engine::LocalPose a;
        engine::LocalPose b;
        const bool hasA = drawn.animator->AnimatedPose(drawn.Find(path), a);
        ASSERT_EQ(hasA, headless.animator->AnimatedPose(headless.Find(path), b)) << where << " " << path;
        if (!hasA) continue;
        EXPECT_EQ(a.position, b.position) << where << " " << path;
        EXPECT_EQ(a.rotation, b.rotation) << where << " " << path;
        EXPECT_EQ(a.scale, b.scale) << where << " " << path;
    }
    headless.animator->ApplyPending();
    ForEachObject(drawn.racer->GetTransform(), [&](Transform& a, const std::string& path) {
        Transform& b = path.empty() ? headless.racer->GetTransform() : headless.Find(path.c_str() + 1);
        EXPECT_EQ(a.LocalPosition(), b.LocalPosition()) << where << " " << path;
        EXPECT_EQ(a.LocalRotation(), b.LocalRotation()) << where << " " << path;
        EXPECT_EQ(a.LocalScale(), b.LocalScale()) << where << " " << path;
        EXPECT_EQ(a.Position(), b.Position()) << where << " " << path;
    });
    EXPECT_EQ(drawn.animator->CurrentStateName(), headless.animator->CurrentStateName()) << where;
    EXPECT_EQ(drawn.animator->NormalizedTime(), headless.animator->NormalizedTime()) << where;
    EXPECT_EQ(drawn.animator->IsInTransition(), headless.animator->IsInTransition()) << where;
}

auto Play(const char* state) {
    return [state](Rig& r) { r.animator->Play(state); };
}
auto CrossFade(const char* state, float normalized) {
    return [state, normalized](Rig& r) { r.animator->CrossFade(state, normalized); };
}
void Nothing(Rig&) {}

TEST(PutOffPose, ReadersSeeWhatApplyingEveryFrameGives) {
    // Reads come after the acts that depend on the pose shown (the cross-fade's snapshot, a
    // kill, muting), not before them: a read would have put the pose out already.
    const std::vector<Case> cases = {
        {"plain play",
         false,
         {{Play("Run"), 23, true},
          {Nothing, 17},
          {Play("Idle"), 0, true},  // read before any frame of the new state
          {Nothing, 40, true}}},
        {"cross-fade interrupted",
         false,
         {{Nothing, 5},
          {CrossFade("Run", 0.5f), 7},
          {CrossFade("Attack", 0.5f), 5, true},  // during the first fade: blends on from its pose
          {CrossFade("Idle", 0.3f), 9},
          {Nothing, 30, true}}},
        {"ragdoll reading the pose",
         false,
         {{Play("Run"), 10},
          {[](Rig& r) { r.ragdoll->Kill(); }, 40, true},
          {CrossFade("Attack", 0.5f), 20},
          {[](Rig& r) { r.ragdoll->Revive(); }, 10, true},  // blending back
          {Nothing, 30},
          {[](Rig& r) { r.ragdoll->Kill(); }, 25, true}}},
        {"muting a limb",
         false,
         {{Play("Run"), 10},
          {[](Rig& r) { r.animator->SetMuted(r.Find("Model/ArmL"), true); }, 10, true},
          {Nothing, 10},
          {[](Rig& r) { r.animator->SetMuted(r.Find("Model/ArmL"), false); }, 10, true}}},
        {"a collider under an animated object",
         true,
         {{Play("Run"), 20}, {CrossFade("Idle", 0.5f), 20}, {Nothing, 20, true}}},
    };
    for (const Case& c : cases) {
        Rig drawn(true, c.colliderUnderBody);
        Rig headless(false, c.colliderUnderBody);
        ASSERT_TRUE(drawn.racer && headless.racer && drawn.ragdoll && headless.ragdoll) << c.name;
        int frame = 0;
        for (size_t s = 0; s < c.steps.size(); ++s) {
            c.steps[s].act(drawn);
            c.steps[s].act(headless);
            for (int i = 0; i < c.steps[s].frames; ++i, ++frame) {
                drawn.engine.Frame(1.0f / 60.0f);
                headless.engine.Frame(1.0f / 60.0f);
                ExpectSameWatched(drawn, headless, std::string(c.name) + " frame " + std::to_string(frame));
            }
            if (c.steps[s].read)
                ExpectSameRead(drawn, headless, std::string(c.name) + " step " + std::to_string(s));
        }
    }
}

TEST(PutOffPose, WaitsWhileNothingReadsIt) {
    Rig drawn(true, false);
    Rig headless(false, false);
    ASSERT_TRUE(drawn.racer && headless.racer);
    for (Rig* r : {&drawn, &headless})
        r->animator->Play("Run");
    for (int i = 0; i < 10; ++i) {
        drawn.engine.Frame(1.0f / 60.0f);
        headless.engine.Frame(1.0f / 60.0f);
    }
    EXPECT_NE(drawn.Find("Model/ArmL").LocalRotation(), headless.Find("Model/ArmL").LocalRotation());
    headless.animator->ApplyPending();
    EXPECT_EQ(drawn.Find("Model/ArmL").LocalRotation(), headless.Find("Model/ArmL").LocalRotation());
}

}  // namespace
