#include "kiv/stage/EggShell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using engine::Vec3;
using KivSpace::ShellFlight;

template <typename T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The flight keeps its drag and turn between steps; a flight that never stepped keeps nothing.
// Stepping one flight all the way must give, bit for bit, what a fresh copy of its state gives
// at every step, whatever changes on the way: the frame time, the drag, the spin at a bounce.
TEST(ShellFlight, KeptTermsGiveBitForBitWhatAFreshFlightGivesAtEveryStep) {
    struct Change {
        float dt;
        float damping;  // negative: unchanged
    };
    const std::vector<Change> steps = {
        {0.02f, -1.0f}, {0.02f, -1.0f}, {0.02f, 0.3f},  {0.02f, -1.0f}, {0.01f, -1.0f},
        {0.0f, -1.0f},  {0.01f, 0.0f},  {0.01f, -1.0f}, {0.02f, -1.0f}, {0.016f, 0.1f},
    };
    ShellFlight kept;
    kept.position = Vec3(0.0f, 0.6f, 0.0f);
    kept.velocity = Vec3(2.0f, 1.0f, -1.0f);
    kept.spin = Vec3(0.0f, 0.0f, 9.0f);
    kept.damping = 0.1f;
    kept.groundY = 0.0f;
    kept.halfThickness = 0.05f;
    const Vec3 gravity(0.0f, -9.81f, 0.0f);
    int bounces = 0;
    for (int round = 0; round < 6; ++round) {
        for (const Change& c : steps) {
            if (c.damping >= 0.0f) kept.damping = c.damping;
            ShellFlight fresh;
            fresh.position = kept.position;
            fresh.velocity = kept.velocity;
            fresh.rotation = kept.rotation;
            fresh.spin = kept.spin;
            fresh.damping = kept.damping;
            fresh.groundY = kept.groundY;
            fresh.halfThickness = kept.halfThickness;
            const Vec3 spinBefore = kept.spin;
            kept.Step(c.dt, gravity);
            fresh.Step(c.dt, gravity);
            ASSERT_TRUE(Same(kept.position, fresh.position)) << round;
            ASSERT_TRUE(Same(kept.velocity, fresh.velocity)) << round;
            ASSERT_TRUE(Same(kept.rotation, fresh.rotation)) << round;
            ASSERT_TRUE(Same(kept.spin, fresh.spin)) << round;
            if (!Same(spinBefore, kept.spin)) ++bounces;
        }
    }
    EXPECT_GT(bounces, 0);  // the spin did change on the way
}

}  // namespace
