/*
 * Logs one formatted line through a tagged logger and checks that a capture finds it at its own
 * level only.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, TaggedLinesReachACapture) {
    engine::LogCapture capture;
    const engine::Logger log{"Scene"};
    log.Warn("Level {}", "Load");
    EXPECT_TRUE(capture.Contains("[Scene] Level Load", spdlog::level::warn));
    EXPECT_FALSE(capture.Contains("[Scene] Level Load", spdlog::level::err));
    EXPECT_EQ(capture.Count("Level Load"), 1);
}
