// The desktop window: a GLFW window with an OpenGL 3.3 core context (through libepoxy) that
// feeds the engine's Input. Resizable and high-DPI aware: the framebuffer may have more pixels
// than the window has screen units, and everything the game sees (pointer, render target) is
// in framebuffer pixels. F11 toggles fullscreen; while minimised PollEvents waits, so the game
// pauses.
#pragma once

#include "engine/core/Math.h"
#include "engine/gl/RenderTarget.h"

#include <string>

struct GLFWwindow;

namespace engine {

class Input;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool visible = true;
    int samples = 4;  // multisampling of the back buffer
    std::string title = "Kiv Race";
};

class Window {
public:
    // The message Open gives when there is no display to open a window on.
    static constexpr const char* kNoDisplayMessage =
        "no display: run with --headless, or --screenshot to render off-screen";

    // Whether the environment names a display (X11 or Wayland) a window could open on.
    static bool DisplayNamed();

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current. `input` (may be null) is fed by the
    // window's events from then on. False, with LastError() set and logged, on failure.
    bool Open(const WindowOptions& options, Input* input = nullptr);
    void Close();
    bool IsOpen() const { return m_window != nullptr; }
    const std::string& LastError() const { return m_error; }

    // Handles pending events (keys, pointer, resize). While the window is minimised it waits
    // for it to come back (or to be closed).
    void PollEvents();
    void SwapBuffers();
    bool ShouldClose() const;
    void RequestClose();

    glm::ivec2 FramebufferSize() const;
    glm::ivec2 WindowSize() const;
    // The window's back buffer as a render target.
    RenderTarget Target() const;
    bool IsMinimised() const;
    bool IsFullscreen() const { return m_fullscreen; }
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!m_fullscreen); }
    void SetTitle(const std::string& title);

    GLFWwindow* Handle() const { return m_window; }

private:
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnCursor(GLFWwindow* w, double x, double y);
    static void OnButton(GLFWwindow* w, int button, int action, int mods);
    static void OnScroll(GLFWwindow* w, double dx, double dy);
    static void OnFocus(GLFWwindow* w, int focused);
    void Fail(std::string message);

    GLFWwindow* m_window = nullptr;
    Input* m_input = nullptr;
    std::string m_error;
    bool m_fullscreen = false;
    glm::ivec2 m_windowedPos{100, 100};
    glm::ivec2 m_windowedSize{1280, 720};
    bool m_vsync = true;
};

}  // namespace engine
