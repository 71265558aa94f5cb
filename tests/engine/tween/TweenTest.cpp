/*
 * Drives a TweenSystem through engine frames and checks the values it writes, the callbacks it
 * runs and the number of tweens left alive. Most tests start a tween on the fixture's transform,
 * advance time with Run and compare the end value exactly, so a tween must land on its target and
 * not merely near it. Others cover what ends a tween early: a destroyed or deactivated owner, a
 * newer tween on the same property, or Kill. The easing curves and the channel index are tested on
 * their own, without an engine.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/ITweenAlpha.h"
#include "engine/tween/TweenChannelIndex.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::TweenSystem;
using engine::Vec3;

// Member order matters: the engine is built before the tween system and the object that refer to
// it, and is destroyed after them.
struct TweenFixture : ::testing::Test {
    Engine engine;
    TweenSystem tweens{engine};
    GameObject& object = engine.CreateObject("target");
    engine::Transform& t = object.GetTransform();

    // Runs frames of `dt` until `seconds` have passed, calling `each` after every frame.
    template <typename F>
    void Run(float seconds, float dt, F each) {
        // The frame count rounds up, so slightly more than `seconds` can pass: 0.3 s at 0.013 s
        // takes 24 frames, or 0.312 s. Tests therefore run a little longer than a tween lasts and
        // use tolerances when they look at it midway.
        for (float time = 0.0f; time < seconds; time += dt) {
            engine.Frame(dt);
            each();
        }
    }
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        Run(seconds, dt, [] {});
    }
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number and relies on InOutBounce being the last curve; one added after it
    // is not covered until this bound moves.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(engine::Evaluate(ease, 0.0f), 0.0f) << engine::EaseName(ease);
        EXPECT_EQ(engine::Evaluate(ease, 1.0f), 1.0f) << engine::EaseName(ease);
        Ease parsed = Ease::Linear;
        EXPECT_TRUE(engine::EaseFromName(engine::EaseName(ease), parsed));
        EXPECT_EQ(parsed, ease);
    }
    Ease unknown = Ease::OutQuad;
    EXPECT_FALSE(engine::EaseFromName("Wobbly", unknown));
    EXPECT_EQ(unknown, Ease::OutQuad);
}

TEST(Ease, CurvesHaveTheirShapes) {
    // OutQuad is 1 - (1 - 0.5)² = 0.75, and the first half of InOutQuad is 2 · 0.25² = 0.125.
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::InOutBack, 0.5f), 0.5f);
    EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(engine::Evaluate(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(engine::Evaluate(Ease::InOutBack, 0.9f), 1.0f);
    // A bounce touches the ground (1) at its first landing and never overshoots.
    EXPECT_NEAR(engine::Evaluate(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);
    for (float u = 0.0f; u <= 1.0f; u += 0.01f)
        EXPECT_LE(engine::Evaluate(Ease::OutBounce, u), 1.0f + 1e-6f);
}

TEST(TweenChannelIndex, FindsEveryEntryThroughInsertsErasesAndGrowth) {
    // Fake keys on a 16-byte grid, as real objects would be, and a model to compare with.
    std::vector<char> arena(16 * 2000);
    // The arena holds no real objects, so these pointers are good only as addresses to compare and
    // hash, not to dereference.
    const auto key = [&](int i) { return reinterpret_cast<const engine::Object*>(arena.data() + 16 * i); };
    engine::TweenChannelIndex index;
    std::map<std::pair<int, int>, uint32_t> model;
    std::mt19937 random(7);
    // Each step toggles one of 1500 · 3 = 4500 pairs: an absent one is inserted, a present one is
    // looked up and erased. A pair is hit more than four times on average, so erased slots get
    // reused. Storing the step number as the record exposes a stale entry left from an earlier
    // insert.
    for (int step = 0; step < 20000; ++step) {
        const int k = static_cast<int>(random() % 1500);
        const int channel = static_cast<int>(random() % 3) + 1;
        auto it = model.find({k, channel});
        if (it == model.end()) {
            index.Insert(key(k), static_cast<uint8_t>(channel), static_cast<uint32_t>(step));
            model[{k, channel}] = static_cast<uint32_t>(step);
        } else {
            ASSERT_EQ(index.Find(key(k), static_cast<uint8_t>(channel)), it->second);
            index.Erase(key(k), static_cast<uint8_t>(channel));
            model.erase(it);
        }
    }
    EXPECT_EQ(index.Count(), static_cast<int>(model.size()));
    for (const auto& [entry, record] : model)
        EXPECT_EQ(index.Find(key(entry.first), static_cast<uint8_t>(entry.second)), record);
    // Slot 1999 lies beyond the 1500 keys used above, so it was never inserted.
    EXPECT_EQ(index.Find(key(1999), 1), engine::TweenChannelIndex::kNone);
}

TEST_F(TweenFixture, PunchScaleSwingsAndReturnsExactlyToItsStartScale) {
    const Vec3 start(1.7f, 1.7f, 1.7f);
    t.SetLocalScale(start);
    int completions = 0;
    tweens.PunchScale(t, Vec3(0.3f), 0.2f, 10, 1.0f).OnComplete([&] { ++completions; });
    float highest = 0.0f;
    float lowest = 10.0f;
    // An awkward frame time, so the last frame overshoots the end.
    Run(0.3f, 0.013f, [&] {
        highest = std::max(highest, t.LocalScale().x);
        lowest = std::min(lowest, t.LocalScale().x);
    });
    EXPECT_GT(highest, start.x + 0.15f);
    EXPECT_LT(lowest, start.x - 0.05f);  // elasticity 1 swings below the start too
    EXPECT_EQ(t.LocalScale(), start);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, PunchWithoutElasticityNeverDropsBelowTheStart) {
    t.SetLocalScale(Vec3(1.0f));
    tweens.PunchScale(t, Vec3(0.5f), 0.5f, 6, 0.0f);
    Run(0.6f, 1.0f / 60.0f, [&] { EXPECT_GE(t.LocalScale().y, 1.0f - 1e-6f); });
    EXPECT_EQ(t.LocalScale(), Vec3(1.0f));
}

TEST_F(TweenFixture, ScaleInOutBackOvershootsBothWaysAndLandsOnTarget) {
    t.SetLocalScale(Vec3(0.1f));
    bool done = false;
    // The scale is 0.1 + 0.9 · ease, so a negative ease value dips below 0.1 and one above 1
    // exceeds the target.
    tweens.ScaleTo(t, Vec3(1.0f), 0.3f, Ease::InOutBack).OnComplete([&] { done = true; });
    float lowest = 1.0f;
    float highest = 0.0f;
    Run(0.4f, 0.01f, [&] {
        lowest = std::min(lowest, t.LocalScale().x);
        highest = std::max(highest, t.LocalScale().x);
    });
    EXPECT_LT(lowest, 0.1f);
    EXPECT_GT(highest, 1.0f);
    EXPECT_EQ(t.LocalScale(), Vec3(1.0f));
    EXPECT_TRUE(done);
}

TEST_F(TweenFixture, RotateTakesTheShortestWay) {
    t.SetEulerAngles(Vec3(0.0f, 350.0f, 0.0f));
    // From 350 to 10 degrees the short way is 20 degrees up through 0; interpolating the plain
    // numbers would turn 340 degrees back.
    tweens.RotateTo(t, Vec3(0.0f, 10.0f, 0.0f), 1.0f);
    std::vector<float> yaws;
    Run(1.1f, 0.05f, [&] { yaws.push_back(t.EulerAngles().y); });
    for (float yaw : yaws)
        EXPECT_TRUE(yaw >= 349.9f || yaw <= 10.1f) << yaw;  // never the long way round
    const float middle = yaws[9];                           // after 0.5 s
    EXPECT_NEAR(engine::math::DeltaAngle(middle, 0.0f), 0.0f, 0.5f);
    // Compares orientations rather than Euler angles, since the same rotation can be written with
    // different angles.
    EXPECT_NEAR(engine::math::AngleBetween(t.Rotation(), engine::math::EulerToQuat(Vec3(0, 10, 0))), 0.0f,
                1e-3f);
}

TEST_F(TweenFixture, JumpPeaksNearItsPowerAndEndsOnTheEndPoint) {
    struct Case {
        int jumps;
        Vec3 end;
    };
    for (const Case c : {Case{1, Vec3(10.0f, -5.0f, 5.0f)}, Case{3, Vec3(6.0f, 0.0f, 0.0f)}}) {
        t.SetPosition(Vec3(0.0f));
        tweens.Jump(t, c.end, 3.0f, c.jumps, 1.0f);
        float peak = -100.0f;  // highest lift above the straight line
        int landings = 0;
        float previousLift = 0.0f;
        bool rising = true;
        Run(1.05f, 1.0f / 120.0f, [&] {
            const Vec3 p = t.Position();
            // Progress is taken from x, so each case needs an end point with a nonzero x.
            // Subtracting the straight line's height at that progress leaves only the arc, also
            // for the first case, which ends 5 below its start.
            const float along = std::clamp(p.x / c.end.x, 0.0f, 1.0f);
            const float lift = p.y - c.end.y * along;
            peak = std::max(peak, lift);
            if (rising && lift < previousLift) rising = false;
            // A landing counts when a falling lift starts to rise again. The final landing has no
            // rise after it, so three jumps give two.
            if (!rising && lift > previousLift) {
                rising = true;
                ++landings;
            }
            previousLift = lift;
        });
        EXPECT_NEAR(peak, 3.0f, 0.05f) << c.jumps;
        EXPECT_EQ(landings, c.jumps - 1) << c.jumps;
        EXPECT_EQ(t.Position(), c.end);
    }
}

TEST_F(TweenFixture, TweensOnDestroyedOrDeactivatedObjectsEndWithoutTheirCallback) {
    for (const bool destroy : {true, false}) {
        GameObject& doomed = engine.CreateObject("doomed");
        int completions = 0;
        tweens.ScaleTo(doomed.GetTransform(), Vec3(3.0f), 0.5f).OnComplete([&] { ++completions; });
        tweens.Jump(doomed.GetTransform(), Vec3(5.0f), 1.0f, 1, 0.5f).OnComplete([&] { ++completions; });
        // Lets both tweens get under way first, so that running tweens are ended and not ones that
        // never started.
        Run(0.1f);
        if (destroy) {
            engine.Destroy(doomed);
        } else {
            doomed.SetActive(false);
        }
        Run(1.0f);
        EXPECT_EQ(tweens.ActiveCount(), 0) << destroy;
        EXPECT_EQ(completions, 0) << destroy;
        // Only the deactivated object may still be touched here; the destroyed one is gone.
        if (!destroy) {
            doomed.SetActive(true);
            Run(1.0f);
            EXPECT_NE(doomed.GetTransform().LocalScale(), Vec3(3.0f));  // it did not resume
        }
    }
}

TEST_F(TweenFixture, DelayHoldsTheStartAndStartValuesAreReadWhenItEnds) {
    t.SetLocalScale(Vec3(1.0f));
    tweens.ScaleTo(t, Vec3(2.0f), 0.5f, Ease::Linear).SetDelay(0.5f);
    Run(0.3f);
    EXPECT_EQ(t.LocalScale(), Vec3(1.0f));
    t.SetLocalScale(Vec3(1.5f));  // changed during the delay: the tween starts from here
    // Time is now about 0.75 s, halfway through the 0.5 s that follow the delay, so the scale is
    // midway between 1.5 and 2. One 60 Hz frame moves it by about 0.017, which the tolerance
    // covers.
    Run(0.2f + 0.25f);
    EXPECT_NEAR(t.LocalScale().x, 1.75f, 0.03f);
    Run(0.3f);
    EXPECT_EQ(t.LocalScale(), Vec3(2.0f));
}

TEST_F(TweenFixture, UnscaledTweensIgnoreTheTimeScale) {
    GameObject& other = engine.CreateObject("other");
    tweens.MoveTo(t, Vec3(1.0f), 0.5f);
    tweens.MoveTo(other.GetTransform(), Vec3(1.0f), 0.5f).SetUnscaled();
    // Set after both tweens have started: the scaled one gets no time at all, while the other
    // still finishes.
    engine.GetTime().timeScale = 0.0f;
    Run(0.6f);
    EXPECT_EQ(t.Position(), Vec3(0.0f));
    EXPECT_EQ(other.GetTransform().Position(), Vec3(1.0f));
}

TEST_F(TweenFixture, ANewTweenOnAPropertyReplacesTheRunningOne) {
    int first = 0;
    int second = 0;
    tweens.ScaleTo(t, Vec3(5.0f), 1.0f).OnComplete([&] { ++first; });
    tweens.MoveTo(t, Vec3(2.0f), 1.0f);  // another property: keeps running
    Run(0.2f);
    // A punch drives the scale too, so it takes over from ScaleTo, whose callback must then never
    // run. The 1.4 s in total go past the first tween's end, so it would have completed had it
    // survived.
    tweens.PunchScale(t, Vec3(0.2f), 0.3f).OnComplete([&] { ++second; });
    Run(1.2f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(t.Position(), Vec3(2.0f));
    EXPECT_LT(t.LocalScale().x, 5.0f);
}

TEST_F(TweenFixture, KillStopsWhereItIsOrCompletesOnRequest) {
    int completions = 0;
    tweens.MoveTo(t, Vec3(4.0f), 1.0f, Ease::Linear).OnComplete([&] { ++completions; });
    Run(0.25f);
    const Vec3 halfway = t.Position();
    EXPECT_EQ(tweens.Kill(t), 1);
    Run(0.5f);
    EXPECT_EQ(t.Position(), halfway);
    EXPECT_EQ(completions, 0);

    auto tween = tweens.ScaleTo(t, Vec3(3.0f), 1.0f).OnComplete([&] { ++completions; });
    EXPECT_TRUE(tweens.IsTweening(object));
    // Passing true jumps to the end value and runs the callback at once, without waiting for a
    // frame.
    tween.Kill(true);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(t.LocalScale(), Vec3(3.0f));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, CallbacksCanChainTweensBeyondThePool) {
    // Each tween's callback starts the next, and many run at once, so the pool has to grow
    // while callbacks run.
    std::vector<GameObject*> objects;
    int finished = 0;
    for (int i = 0; i < 300; ++i) {
        GameObject& o = engine.CreateObject("o");
        objects.push_back(&o);
        // The init-capture binds to the GameObject itself, not to the loop's local reference,
        // which goes out of scope before the callback runs. The chained tween drives the same
        // property as the one just finishing, so it must survive that tween's cleanup.
        tweens.MoveTo(o.GetTransform(), Vec3(1.0f, 0, 0), 0.1f).OnComplete([&, &o = o] {
            tweens.MoveTo(o.GetTransform(), Vec3(2.0f, 0, 0), 0.1f).OnComplete([&] { ++finished; });
        });
    }
    Run(0.5f);
    EXPECT_EQ(finished, 300);
    for (GameObject* o : objects)
        EXPECT_EQ(o->GetTransform().Position(), Vec3(2.0f, 0, 0));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

class Group : public engine::Component, public engine::ITweenAlpha {
public:
    float alpha = 1.0f;
    float Alpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

TEST_F(TweenFixture, FadeRunsLinearlyAndEndsWithItsOwner) {
    auto* group = object.AddComponent<Group>();
    group->alpha = 0.0f;
    bool closed = false;
    // The handle is made from the component and its ITweenAlpha side, which ties the fade to the
    // component's lifetime.
    tweens.Fade(engine::Handle<engine::ITweenAlpha>(group, *group), 1.0f, 0.3f).OnComplete([&] {
        closed = true;
    });
    Run(0.15f, 0.01f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    Run(0.2f, 0.01f);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(closed);

    GameObject& other = engine.CreateObject("form");
    auto* doomed = other.AddComponent<Group>();
    int calls = 0;
    tweens.Fade(engine::Handle<engine::ITweenAlpha>(doomed, *doomed), 0.0f, 0.3f).OnComplete([&] {
        ++calls;
    });
    engine.Frame(0.05f);
    // Destroys only the component. Its GameObject lives on, yet the fade must still end.
    engine.Destroy(*doomed);
    Run(0.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, GenericTweenWritesThroughItsSetterAndEndsWithItsOwner) {
    float value = 2.0f;
    tweens.To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.4f, Ease::OutQuad);
    Run(0.5f);
    EXPECT_EQ(value, 10.0f);

    float owned = 0.0f;
    // The last argument names an owner, which is how Kill(object) finds a tween that otherwise
    // knows only two lambdas. The tween above had none.
    tweens.To([&] { return owned; }, [&](float v) { owned = v; }, 1.0f, 1.0f, Ease::Linear, &object);
    Run(0.2f);
    EXPECT_EQ(tweens.Kill(object), 1);
    EXPECT_GT(owned, 0.0f);
    EXPECT_LT(owned, 1.0f);
}

}  // namespace
