// Particles and trails run on engine time; these drive them frame by frame.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// Owns an engine whose time moves only when a test runs frames, so ages and sample counts can be
// worked out from the number of frames.
class Effects : public ::testing::Test {
protected:
    // Advances the engine by n * dt seconds; at the default step, Frames(6) is 0.6 s.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            m_engine.Frame(dt);
    }
    engine::Engine m_engine;
};

TEST_F(Effects, BurstEmitsItsCountAtTheObjectAndDiesAfterItsLifetime) {
    engine::GameObject& o = m_engine.CreateObject("Burst");
    auto* p = o.AddComponent<engine::ParticleEffect>();
    p->SetBurstCount(30);
    p->SetDuration(0.2f);
    p->SetLifetime(0.5f);
    p->SetSpeed(0.0f);
    // With no speed and no extent, the particles stay exactly where they are emitted, so the
    // position can be compared for equality below.
    p->SetShape(engine::ParticleEffect::Shape::Sphere, 0.0f, 0.0f);
    o.GetTransform().SetPosition(Vec3(4, 5, 6));  // placed after being shown, like a pooled effect
    EXPECT_TRUE(p->IsPlaying()) << "plays on awake";
    Frames(1);
    EXPECT_EQ(p->AliveCount(), 30u);
    EXPECT_EQ(p->At(0).position, Vec3(4, 5, 6));
    Frames(6);  // 0.6 s later every particle (lifetime at most 0.5 s) is gone
    EXPECT_EQ(p->AliveCount(), 0u);
    EXPECT_FALSE(p->IsPlaying());

    p->Play();
    // Play emits the burst at once, before another frame runs.
    EXPECT_EQ(p->AliveCount(), 30u);
    // Passing true ends playing immediately although 30 particles were alive; the plain Stop in
    // the aura test lets them live out their time.
    p->Stop(true);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(Effects, GravityPullsDownAndSizesAndColoursFollowAge) {
    engine::GameObject& o = m_engine.CreateObject("Firework");
    auto* p = o.AddComponent<engine::ParticleEffect>();
    p->SetBurstCount(10);
    p->SetLifetime(2.0f);
    p->SetSpeed(0.0f);
    p->SetGravity(10.0f);
    p->SetSizes(1.0f, 0.0f);
    p->SetColors(engine::Vec4(1, 0, 0, 1), engine::Vec4(0, 0, 1, 0));
    Frames(1);
    // Half a second of fall at 10 units per second squared is about 1.25 units, well past the 0.5
    // checked, and still short enough for particles to be alive.
    Frames(5);
    ASSERT_GT(p->AliveCount(), 0u);
    const auto& first = p->At(0);
    EXPECT_LT(first.position.y, -0.5f);
    // Age as a fraction of the particle's own lifetime. Size goes from 1 to 0, hence 1 - t; blue
    // goes from 0 to 1, hence t.
    const float t = first.age / first.lifetime;
    EXPECT_NEAR(p->SizeAt(first), 1.0f - t, 1e-5f);
    EXPECT_NEAR(p->ColorAt(first).z, t, 1e-5f);
}

TEST_F(Effects, LoopingAuraKeepsEmittingUntilStopped) {
    engine::GameObject& o = m_engine.CreateObject("Aura");
    auto* p = o.AddComponent<engine::ParticleEffect>();
    p->SetLooping(true);
    p->SetBurstCount(0);
    p->SetRate(20.0f);
    p->SetLifetime(0.5f);
    // Five seconds is ten lifetimes, so births and deaths balance at about 20 * 0.5 = 10
    // particles. The bounds of 8 and 12 leave room for whole-frame steps.
    Frames(50);
    EXPECT_TRUE(p->IsEmitting());
    EXPECT_GE(p->AliveCount(), 8u);
    EXPECT_LE(p->AliveCount(), 12u);
    p->Stop();
    // One second outlasts the 0.5 s lifetime, so the particles left after Stop are gone.
    Frames(10);
    EXPECT_FALSE(p->IsPlaying());
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_TRUE(p->IsPlaying()) << "shown again, it plays again";
}

TEST_F(Effects, ParticlesStandStillWhileNothingDrawsTheFrames) {
    engine::GameObject& o = m_engine.CreateObject("Burst");
    auto* p = o.AddComponent<engine::ParticleEffect>();
    p->SetBurstCount(5);
    p->SetLifetime(0.5f);
    p->SetSpeed(0.0f);
    p->SetGravity(10.0f);
    m_engine.SetFramesDrawn(false);
    // A full second passes, twice the lifetime; had the effect run unseen, its burst would already
    // be over.
    Frames(10);
    EXPECT_EQ(p->AliveCount(), 0u) << "nothing emitted";
    EXPECT_TRUE(p->IsPlaying()) << "still waiting to play";
    m_engine.SetFramesDrawn(true);
    Frames(1);
    EXPECT_EQ(p->AliveCount(), 5u);
    Frames(6);
    EXPECT_EQ(p->AliveCount(), 0u);
}

TEST_F(Effects, TrailKeepsTheLastSecondsOfPathAndClears) {
    engine::GameObject& o = m_engine.CreateObject("Trail");
    auto* t = o.AddComponent<engine::TrailRenderer>();
    t->SetTime(0.5f);
    // Moving before each frame makes the newest sample match the last position, x = 19.
    for (int i = 0; i < 20; ++i) {
        o.GetTransform().SetPosition(Vec3(i * 1.0f, 0, 0));
        Frames(1);
    }
    // One sample per 0.1 s frame, the last 0.5 s of them.
    ASSERT_GE(t->PointCount(), 5u);
    // Either count is accepted, because a sample right at the 0.5 s limit may fall on either side
    // of it through rounding.
    ASSERT_LE(t->PointCount(), 6u);
    EXPECT_EQ(t->PointAt(t->PointCount() - 1).position, Vec3(19, 0, 0));
    EXPECT_LE(t->Now() - t->PointAt(0).time, 0.5 + 1e-9);

    // Standing still adds nothing; the old samples age out.
    Frames(10);
    // After a second without moving, the path has aged out; at most one point may remain.
    EXPECT_LE(t->PointCount(), 1u);

    t->Clear();
    EXPECT_EQ(t->PointCount(), 0u);
    // Moved after Clear, so the first new sample is taken at the new place and nothing joins it to
    // the old path.
    o.GetTransform().SetPosition(Vec3(100, 0, 0));
    Frames(1);
    EXPECT_EQ(t->PointAt(0).position, Vec3(100, 0, 0)) << "no streak from the old place";
}

}  // namespace
