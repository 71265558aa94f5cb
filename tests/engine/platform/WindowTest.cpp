// The desktop window and its key mapping. Opening a window needs a display
// (run under xvfb-run to include those checks); without one, Open must fail with its message.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/GlfwKeys.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using engine::Key;

// Two tests below skip on opposite answers of this check, so a given environment runs one of them
// and skips the other.
bool HaveDisplay() {
    return engine::Window::DisplayNamed();
}

// Sets an environment variable for one scope (null: unset) and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string because a later setenv or unsetenv may invalidate
        // the pointer getenv returned. m_was stays empty for an unset variable, which is distinct
        // from one set to "".
        if (const char* was = std::getenv(name)) m_was = was;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_was) {
            setenv(m_name, m_was->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Holds the pointer, not a copy, so the name must outlive this object; the string literals
    // passed below do.
    const char* m_name;
    std::optional<std::string> m_was;
};

TEST(GlfwKeys, MapTheKeysTheGameReads) {
    struct Case {
        int glfw;
        Key key;
    };
    // Keypad 5 and keypad Enter land on the same keys as their main-block twins, and keys with no
    // counterpart, such as F13, come back as Unknown.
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

TEST(Window, ADisplayIsNamedByANonEmptyX11OrWaylandVariable) {
    struct Case {
        const char* x11;
        const char* wayland;
        bool named;
    };
    // An empty string counts as unset. The last case shows that an empty DISPLAY does not hide a
    // named Wayland display.
    for (const Case& c : {Case{nullptr, nullptr, false}, Case{"", "", false}, Case{":99", nullptr, true},
                          Case{nullptr, "wayland-0", true}, Case{"", "wayland-0", true}}) {
        // Both variables are overridden in each case, so the machine's own display can't leak in.
        // They are restored at the end of each pass, before a later test asks HaveDisplay.
        ScopedEnv x11("DISPLAY", c.x11);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(engine::Window::DisplayNamed(), c.named)
            << "DISPLAY=" << (c.x11 ? c.x11 : "(unset)")
            << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)");
    }
}

TEST(Window, WithoutADisplayOpenFailsWithTheHeadlessHint) {
    if (HaveDisplay()) GTEST_SKIP() << "a display is present";
    // Must exist before Open is called, or the error line it looks for would already have been
    // logged.
    engine::LogCapture capture;
    engine::Window window;
    EXPECT_FALSE(window.Open(engine::WindowOptions{}));
    EXPECT_EQ(window.LastError(), "no display: run with --headless, or --screenshot to render off-screen");
    EXPECT_TRUE(capture.Contains("no display: run with --headless", spdlog::level::err));
    EXPECT_FALSE(window.IsOpen());
    // A window that failed to open reports that it should close, so a loop that runs until then
    // ends at once.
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
    // The pixel index further down assumes this width.
    EXPECT_EQ(window.FramebufferSize(), glm::ivec2(320, 240));
    {
        // The inner scope destroys the renderer while the window is still open.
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
        // Read before SwapBuffers, because the back buffer's contents are undefined after a swap.
        ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
        ASSERT_EQ(w, 320);
        // Row 120, column 160 of a 320-wide image at 4 bytes a pixel: (38400 + 160) * 4 = 154240
        // is the centre pixel's red byte, and 154241 its green one.
        EXPECT_EQ(rgba[(120 * 320 + 160) * 4 + 1], 255) << "the clear colour is not in the back buffer";
        EXPECT_EQ(rgba[(120 * 320 + 160) * 4 + 0], 0);
        window.SwapBuffers();
        // The engine goes down first, while the renderer still has its GPU side.
        e.Shutdown();
        renderer.ShutdownGpu();
    }
    EXPECT_FALSE(window.ShouldClose());
    window.RequestClose();
    EXPECT_TRUE(window.ShouldClose());
}

}  // namespace
