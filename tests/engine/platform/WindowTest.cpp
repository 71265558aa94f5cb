// The desktop window, its key mapping and the debug console. Opening a window needs a display
// (run under xvfb-run to include those checks); without one, Open must fail with its message.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/GlfwKeys.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using engine::Key;

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

TEST(GlfwKeys, MapTheKeysTheGameReads) {
    struct Case {
        int glfw;
        Key key;
    };
    const Case cases[] = {{GLFW_KEY_A, Key::A},
                          {GLFW_KEY_N, Key::N},
                          {GLFW_KEY_Z, Key::Z},
                          {GLFW_KEY_0, Key::Num0},
                          {GLFW_KEY_9, Key::Num9},
                          {GLFW_KEY_KP_5, Key::Num5},
                          {GLFW_KEY_LEFT, Key::Left},
                          {GLFW_KEY_UP, Key::Up},
                          {GLFW_KEY_F1, Key::F1},
                          {GLFW_KEY_F12, Key::F12},
                          {GLFW_KEY_SPACE, Key::Space},
                          {GLFW_KEY_KP_ENTER, Key::Enter},
                          {GLFW_KEY_GRAVE_ACCENT, Key::Backquote},
                          {GLFW_KEY_RIGHT_SHIFT, Key::RightShift},
                          {GLFW_KEY_F13, Key::Unknown},
                          {GLFW_KEY_MENU, Key::Unknown}};
    for (const Case& c : cases)
        EXPECT_EQ(engine::KeyFromGlfw(c.glfw), c.key) << c.glfw;
    engine::PointerButton b;
    ASSERT_TRUE(engine::ButtonFromGlfw(GLFW_MOUSE_BUTTON_LEFT, b));
    EXPECT_EQ(b, engine::PointerButton::Primary);
    ASSERT_TRUE(engine::ButtonFromGlfw(GLFW_MOUSE_BUTTON_RIGHT, b));
    EXPECT_EQ(b, engine::PointerButton::Secondary);
    EXPECT_FALSE(engine::ButtonFromGlfw(GLFW_MOUSE_BUTTON_5, b));
}

TEST(Window, WithoutADisplayOpenFailsWithTheHeadlessHint) {
    if (HaveDisplay()) GTEST_SKIP() << "a display is present";
    engine::LogCapture capture;
    engine::Window window;
    EXPECT_FALSE(window.Open(engine::WindowOptions{}));
    EXPECT_EQ(window.LastError(), "no display: run with --headless, or --screenshot to render off-screen");
    EXPECT_TRUE(capture.Contains("no display: run with --headless", spdlog::level::err));
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(window.ShouldClose());
}

TEST(Window, OnADisplayOpensAndRendersAFrameIntoItsBackBuffer) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run to check the window)";
    engine::Engine e;
    engine::RegisterRenderComponents(e.Factory());
    engine::Window window;
    engine::WindowOptions options;
    options.width = 320;
    options.height = 240;
    options.visible = false;
    ASSERT_TRUE(window.Open(options, &e.GetInput())) << window.LastError();
    EXPECT_EQ(window.FramebufferSize(), glm::ivec2(320, 240));
    {
        engine::Renderer renderer(e);
        ASSERT_TRUE(renderer.InitGpu());
        engine::GameObject& cam = e.CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>()->SetClearColor(engine::Vec4(0, 1, 0, 1));
        e.AddSystem(renderer, 1000);
        window.PollEvents();
        renderer.SetTarget(window.Target());
        e.Frame(1.0f / 60.0f);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
        ASSERT_EQ(w, 320);
        EXPECT_EQ(rgba[(120 * 320 + 160) * 4 + 1], 255) << "the clear colour is not in the back buffer";
        EXPECT_EQ(rgba[(120 * 320 + 160) * 4 + 0], 0);
        window.SwapBuffers();
        e.Shutdown();
        renderer.ShutdownGpu();
    }
    EXPECT_FALSE(window.ShouldClose());
    window.RequestClose();
    EXPECT_TRUE(window.ShouldClose());
}

TEST(DebugConsole, CollectsTheLogAndTogglesOnTheBackquoteKey) {
    engine::Engine e;
    engine::DebugConsole console(e);
    e.AddSystem(console, 2000);
    static const engine::Logger s_log{"ConsoleTest"};
    s_log.Warn("door {} spawned", 7);
    const auto lines = console.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[warning] [ConsoleTest] door 7 spawned");

    EXPECT_FALSE(console.IsVisible()) << "hidden by default";
    e.GetInput().SetKey(Key::Backquote, true);
    e.Frame(0.016f);
    EXPECT_TRUE(console.IsVisible());
    e.GetInput().SetKey(Key::Backquote, false);
    e.Frame(0.016f);
    EXPECT_TRUE(console.IsVisible()) << "toggles on the press only";
    console.SetVisible(false);
    console.SetShowFullWindow(true);
    EXPECT_TRUE(console.ShowFullWindow());
    EXPECT_FALSE(console.IsVisible());

    // The view keeps only the latest lines.
    for (size_t i = 0; i < engine::DebugConsole::kMaxLines + 10; ++i)
        s_log.Info("line {}", i);
    const auto kept = console.Lines();
    EXPECT_EQ(kept.size(), engine::DebugConsole::kMaxLines);
    EXPECT_EQ(kept.back(),
              "[info] [ConsoleTest] line " + std::to_string(engine::DebugConsole::kMaxLines + 9));
    EXPECT_EQ(kept.front(), "[info] [ConsoleTest] line 10");
    e.RemoveSystem(console);
}

}  // namespace
