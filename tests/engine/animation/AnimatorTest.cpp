/*
 * Plays small hand-written clips through a real Engine and checks the transforms they leave
 * behind. A prefab is parsed from JSON and instantiated, the test picks a state, and Engine::Frame
 * then advances time and writes the pose. State changes show in the animator at once, while poses
 * are read only after a frame has run. The clips use round numbers, so the expected values can be
 * worked out by hand. The later tests build their own prefabs, for faulty input and for the clip
 * player.
 */
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/LegacyAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::Animator;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

// A body with two legs. "Hold" keeps LegL at its rest place; "Raise" lifts it 2 units at once
// and holds; "Swing" moves it 0 -> 4 over 1 s (looping) and turns LegR 0 -> 90 degrees;
// "Once" moves it 0 -> 1 over 0.5 s and stops.
constexpr const char* kBody = R"({
  "name": "Racer",
  "components": [ { "type": "Animator", "defaultState": "Hold", "states": {
    "Hold":  { "length": 1, "tracks": [ { "path": "Body/LegL", "position": [[0, [0, 0, 0]]] } ] },
    "Raise": { "length": 1, "tracks": [ { "path": "Body/LegL", "position": [[0, [0, 2, 0]]] } ] },
    "Swing": { "loop": true, "length": 1, "tracks": [
      { "path": "Body/LegL", "position": [[0, [0, 0, 0]], [1, [0, 4, 0]]] },
      { "path": "Body/LegR", "rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]] } ] },
    "Once":  { "tracks": [ { "path": "Body/LegL", "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]] } ] }
  } } ],
  "children": [ { "name": "Body", "children": [ { "name": "LegL" }, { "name": "LegR", "position": [1, 0, 0] } ] } ]
})";

// The engine is declared first, so it is built before the prefab and outlives it.
struct AnimatorFixture : ::testing::Test {
    Engine engine;
    std::unique_ptr<engine::Prefab> prefab;
    GameObject* racer = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        // The component types must be registered before the prefab is instantiated, or the factory
        // would not know what an Animator is.
        engine::RegisterAnimationComponents(engine.Factory());
        prefab = engine::Prefab::Parse(kBody, "Racer.json");
        ASSERT_TRUE(prefab);
        racer = engine.Instantiate(*prefab);
        ASSERT_TRUE(racer);
        animator = racer->GetComponent<Animator>();
        ASSERT_TRUE(animator);
    }
    // Dereferences the result of Find unchecked, so the path has to exist in the prefab.
    engine::Transform& Leg(const char* path = "Body/LegL") { return *racer->GetTransform().Find(path); }
    float LegY() { return Leg().LocalPosition().y; }
    void Run(float seconds, float dt = 0.01f) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient that lands just below 25
        // still gives 25 frames for 0.25 s.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine.Frame(dt);
    }
};

TEST_F(AnimatorFixture, StartsInItsDefaultStateAndPlaySwitchesAtOnce) {
    Run(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Hold");
    animator->Play("Raise");
    EXPECT_EQ(animator->CurrentStateName(), "Raise");
    EXPECT_FALSE(animator->IsInTransition());
    // Play has already changed the state name; it takes this frame to write the new pose.
    engine.Frame(0.01f);
    EXPECT_FLOAT_EQ(LegY(), 2.0f);  // no blend from "Hold"
}

TEST_F(AnimatorFixture, CrossFadeBlendsTheTwoPosesOverTheTargetsNormalisedTime) {
    Run(0.1f);
    animator->CrossFade("Raise", 0.5f);  // half of its 1 s length
    EXPECT_EQ(animator->CurrentStateName(), "Raise");
    EXPECT_TRUE(animator->IsInTransition());
    // 25 frames cover 0.25 s of the 0.5 s transition, so the leg should be near the midpoint of 0
    // and 2.
    Run(0.25f);
    EXPECT_GT(LegY(), 0.0f);
    EXPECT_LT(LegY(), 2.0f);
    EXPECT_NEAR(LegY(), 1.0f, 0.05f);  // halfway through the transition, halfway between the poses
    // Brings the total to 0.55 s, just past the end of the transition, where only the target pose
    // counts.
    Run(0.3f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(LegY(), 2.0f);
}

TEST_F(AnimatorFixture, ACrossFadeInterruptedByAnotherStartsFromTheBlendedPose) {
    animator->Play("Hold");
    Run(0.1f);
    // Here the duration is in seconds, not a share of the target's length, so 0.2 s is the halfway
    // point.
    animator->CrossFadeInFixedTime("Raise", 0.4f);
    Run(0.2f);
    const float before = LegY();
    ASSERT_NEAR(before, 1.0f, 0.06f);
    animator->CrossFadeInFixedTime("Hold", 0.4f);
    // One millisecond is only 1/400 of the new fade, so the leg should hardly move. Starting from
    // either pure pose would put it near 0 or 2 instead of near 1.
    engine.Frame(0.001f);
    EXPECT_NEAR(LegY(), before, 0.02f);  // no jump at the interruption
    Run(0.5f);
    EXPECT_FLOAT_EQ(LegY(), 0.0f);
}

TEST_F(AnimatorFixture, SpeedScalesPlayTime) {
    for (const float speed : {0.5f, 1.0f, 2.0f}) {
        animator->SetSpeed(speed);
        // Playing the state that is already running restarts it, so each pass measures from time
        // 0. Speeds 0.5, 1 and 2 give normalised times 0.1, 0.2 and 0.4, leg heights 0.4, 0.8 and
        // 1.6, and turns of 9, 18 and 36 degrees.
        animator->Play("Swing");
        Run(0.2f);
        EXPECT_NEAR(animator->NormalizedTime(), 0.2f * speed, 1e-3f) << speed;
        EXPECT_NEAR(LegY(), 4.0f * 0.2f * speed, 1e-3f) << speed;
        EXPECT_NEAR(Leg("Body/LegR").LocalEulerAngles().x, 90.0f * 0.2f * speed, 0.05f) << speed;
    }
}

TEST_F(AnimatorFixture, LoopingStatesWrapAndOneShotsHoldTheirLastKey) {
    animator->Play("Swing");
    Run(1.25f);
    // The normalised time keeps counting past the first loop, while the pose uses only its
    // fraction: 0.25 of the way from 0 to 4 is 1.
    EXPECT_NEAR(animator->NormalizedTime(), 1.25f, 1e-3f);
    EXPECT_NEAR(LegY(), 1.0f, 1e-3f);
    animator->CrossFade("Swing", 0.2f);  // already looping there: keeps running, no restart
    EXPECT_FALSE(animator->IsInTransition());

    animator->Play("Once");
    // "Once" gives no length, so its last key at 0.5 s sets it. After 0.8 s the time is held at 1
    // and the leg stays on that key.
    Run(0.8f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(LegY(), 1.0f);
}

TEST_F(AnimatorFixture, UnknownStatesWarnNamingTheStateAndChangeNothing) {
    animator->Play("Raise");
    Run(0.1f);
    // Captures from here on, so the warnings found below come from the two unknown names.
    engine::LogCapture capture;
    animator->Play("Ani_Nope");
    animator->CrossFade("Ani_Gone", 0.1f);
    EXPECT_TRUE(capture.Contains("Ani_Nope", spdlog::level::warn));
    EXPECT_TRUE(capture.Contains("Ani_Gone", spdlog::level::warn));
    EXPECT_FALSE(animator->HasState("Ani_Nope"));
    EXPECT_EQ(animator->CurrentStateName(), "Raise");
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorFixture, OnlyAnimatedChannelsAreWritten) {
    // LegL's position and LegR's rotation are animated; LegR's position and LegL's scale are not.
    Leg("Body/LegR").SetLocalPosition(Vec3(5.0f, 0.0f, 0.0f));
    // Neither this scale nor the position set above is the prefab's own value, so an animator that
    // wrote rest values back into unanimated channels would be caught.
    Leg().SetLocalScale(Vec3(3.0f));
    animator->Play("Swing");
    Run(0.3f);
    EXPECT_EQ(Leg("Body/LegR").LocalPosition(), Vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(Leg().LocalScale(), Vec3(3.0f));
}

TEST_F(AnimatorFixture, ReplacedTargetsAreBoundAgain) {
    animator->Play("Raise");
    Run(0.05f);
    // Fetched before the leg goes, since the replacement needs the same parent and name for its
    // path to match again.
    GameObject* body = &racer->GetTransform().Find("Body")->GetGameObject();
    engine.Destroy(Leg().GetGameObject());
    engine.Frame(0.01f);  // the animator notices the loss and finds nothing yet
    GameObject& fresh = engine.CreateObject("LegL", body);
    Run(0.05f);
    // "Raise" has a single key at height 2, so the new leg reads 2 as soon as it is bound,
    // whatever the play time.
    EXPECT_FLOAT_EQ(fresh.GetTransform().LocalPosition().y, 2.0f);
}

// The prefab has three faults: a rotation key with two numbers instead of three, a track for a
// child that does not exist, and a default state that is not among the states.
TEST(AnimatorFile, BadKeysAndMissingChildrenAreReportedAndTheRestLoads) {
    Engine engine;
    engine::RegisterAnimationComponents(engine.Factory());
    // Starts before parsing, so it catches messages from loading as well as from playing.
    engine::LogCapture capture;
    auto prefab = engine::Prefab::Parse(R"({ "name": "Guard", "components": [ { "type": "Animator",
        "defaultState": "Ani_Idel", "states": {
          "Ani_Stop": { "length": 1, "tracks": [
            { "path": "Arm", "rotation": [[0, [0, 0, 0]], [0.5, [1, 2]], [1, [90, 0, 0]]] },
            { "path": "Tail", "scale": [[0, [1, 1, 1]]] } ] } } } ],
        "children": [ { "name": "Arm" } ] })",
                                        "Guard.json");
    ASSERT_TRUE(prefab);
    GameObject* guard = engine.Instantiate(*prefab);
    auto* animator = guard->GetComponent<Animator>();
    EXPECT_TRUE(capture.Contains("Guard.json", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("tracks/0/rotation", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("Ani_Idel", spdlog::level::err));
    animator->Play("Ani_Stop");
    // 50 frames reach 0.5 s, exactly where the bad key sat. With that key dropped, the arm is
    // halfway between 0 and 90 degrees, which is 45.
    for (int i = 0; i < 50; ++i)
        engine.Frame(0.01f);
    EXPECT_TRUE(capture.Contains("Tail", spdlog::level::warn));
    EXPECT_EQ(capture.Count("'Tail'"), 1);  // warned once, not every frame
    // The two good keys still animate the arm.
    EXPECT_NEAR(guard->GetTransform().Find("Arm")->LocalEulerAngles().x, 45.0f, 0.1f);
}

TEST(LegacyAnimation, PlaysNamedClipsAndReportsWhileTheyRun) {
    Engine engine;
    engine::RegisterAnimationComponents(engine.Factory());
    auto prefab = engine::Prefab::Parse(R"({ "name": "Fx", "components": [ { "type": "LegacyAnimation",
        "clip": "Pop", "clips": {
          "Pop":  { "length": 0.5, "tracks": [ { "path": "", "scale": [[0, [0, 0, 0]], [0.5, [1, 1, 1]]] } ] },
          "Spin": { "loop": true, "length": 1, "tracks": [ { "path": "", "rotation": [[0, [0, 0, 0]], [1, [0, 360, 0]]] } ] }
        } } ] })",
                                        "Fx.json");
    ASSERT_TRUE(prefab);
    GameObject* fx = engine.Instantiate(*prefab);
    auto* animation = fx->GetComponent<engine::LegacyAnimation>();
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->IsPlaying("Pop"));  // played automatically
    // 25 frames are half of the 0.5 s clip, so the scale has grown from 0 to about 0.5.
    for (int i = 0; i < 25; ++i)
        engine.Frame(0.01f);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_NEAR(fx->GetTransform().LocalScale().x, 0.5f, 0.02f);
    // 30 more frames reach 0.55 s, past the clip's end: it stops by itself and leaves the last
    // key's scale in place.
    for (int i = 0; i < 30; ++i)
        engine.Frame(0.01f);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(fx->GetTransform().LocalScale(), Vec3(1.0f));

    engine::LogCapture capture;
    EXPECT_FALSE(animation->Play("Nope"));
    EXPECT_TRUE(capture.Contains("Nope", spdlog::level::warn));
    EXPECT_TRUE(animation->Play("Spin"));
    // Three seconds are three full turns of a one-second clip, so only looping can keep it
    // playing.
    for (int i = 0; i < 300; ++i)
        engine.Frame(0.01f);
    EXPECT_TRUE(animation->IsPlaying("Spin"));
}

}  // namespace
