/*
 * Drives engine::Input by hand, with SetKey as the source of key changes and EndFrame as the frame
 * boundary, and checks the key, axis and key-name queries.
 */
#include "engine/core/Input.h"

#include <gtest/gtest.h>

TEST(Input, KeysArePressedForOneFrameAndHeldUntilReleased) {
    engine::Input input;
    input.SetKey(engine::Key::N, true);
    EXPECT_TRUE(input.GetKeyDown(engine::Key::N));
    EXPECT_TRUE(input.GetKey(engine::Key::N));
    input.EndFrame();
    EXPECT_FALSE(input.GetKeyDown(engine::Key::N));
    EXPECT_TRUE(input.GetKey(engine::Key::N));
    input.SetKey(engine::Key::N, false);
    EXPECT_TRUE(input.GetKeyUp(engine::Key::N));
}

TEST(Input, AxesComeFromArrowsAndWasdAndCanBeReset) {
    engine::Input input;
    input.SetKey(engine::Key::D, true);
    input.SetKey(engine::Key::Up, true);
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    // D is still held, so Left (-1) and D (+1) cancel out: arrows and letters feed the same axis.
    input.SetKey(engine::Key::Left, true);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    input.ResetInputAxes();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    // The reset holds only until the frame ends. Up was never released, so the axis returns to 1.
    input.EndFrame();
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.GetAxis("Jump"), 0.0f);
}

TEST(Input, KeyNamesAreReadWithoutRegardToCase) {
    EXPECT_EQ(engine::KeyFromName("n"), engine::Key::N);
    EXPECT_EQ(engine::KeyFromName("F12"), engine::Key::F12);
    EXPECT_EQ(engine::KeyFromName("space"), engine::Key::Space);
    EXPECT_EQ(engine::KeyFromName("NoSuchKey"), engine::Key::Unknown);
    EXPECT_EQ(engine::KeyName(engine::Key::R), "R");
}
