/*
 * Opens an OpenGL 3.3 window through GLFW and turns its callbacks into calls on Input. Open takes
 * a share of the process-wide GLFW library, creates the window, makes its context current and then
 * registers the callbacks; Close destroys the window and gives the share back. The callbacks find
 * their Window through GLFW's user pointer, and Input changes while PollEvents pumps events.
 * GLFW's own error text arrives through a callback into a string that all windows share, and Open
 * adds it to its message.
 */
#include "engine/platform/Window.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/GlfwKeys.h"

#include <epoxy/gl.h>

// GLFW after epoxy: epoxy must be the first to declare the GL entry points.
#include <GLFW/glfw3.h>

#include <cstdlib>

namespace engine {

namespace {
const Logger s_log{"Window"};

// Counts the windows holding GLFW, since glfwInit and glfwTerminate act on the whole process: with
// two open, closing one takes this from 2 to 1 and GLFW stays up.
int s_glfwUsers = 0;
std::string s_lastGlfwError;

void OnGlfwError(int code, const char* description) {
    s_lastGlfwError = description ? description : "";
    s_log.Debug("GLFW error 0x{:x}: {}", code, s_lastGlfwError);
}

bool AcquireGlfw() {
    if (s_glfwUsers == 0) {
        // Set before glfwInit, which GLFW allows, so that the reason for a failed start reaches
        // s_lastGlfwError. A failure leaves the count at 0 and the next call tries again.
        glfwSetErrorCallback(OnGlfwError);
        if (!glfwInit()) return false;
    }
    ++s_glfwUsers;
    return true;
}

void ReleaseGlfw() {
    if (s_glfwUsers > 0 && --s_glfwUsers == 0) glfwTerminate();
}
}  // namespace

Window::Window() = default;

Window::~Window() {
    Close();
}

void Window::Fail(std::string message) {
    m_error = std::move(message);
    s_log.Error("{}", m_error);
}

bool Window::DisplayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset. No connection is tried, so Open can still
    // fail after this returned true.
    return (x11 && *x11) || (wayland && *wayland);
}

bool Window::Open(const WindowOptions& options, Input* input) {
    Close();
    m_error.clear();
    if (!DisplayNamed()) {
        Fail(kNoDisplayMessage);
        return false;
    }
    if (!AcquireGlfw()) {
        Fail(std::string(kNoDisplayMessage) + " (" + s_lastGlfwError + ")");
        return false;
    }
    // GLFW keeps hints from one window to the next, so they go back to their defaults first.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, options.samples);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);

    // Stored even when opening fullscreen, because SetFullscreen(false) returns to this size. A
    // width or height of zero or less becomes 1280 or 720.
    m_windowedSize = {options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 720};
    GLFWmonitor* monitor = options.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    int width = m_windowedSize.x, height = m_windowedSize.y;
    if (monitor) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        width = mode->width;
        height = mode->height;
    }
    m_window = glfwCreateWindow(width, height, options.title.c_str(), monitor, nullptr);
    if (!m_window && options.samples > 0) {
        // Some servers offer no multisampled visual; a plain one will do.
        glfwWindowHint(GLFW_SAMPLES, 0);
        m_window = glfwCreateWindow(width, height, options.title.c_str(), monitor, nullptr);
    }
    if (!m_window) {
        Fail("cannot open a window with OpenGL 3.3: " + s_lastGlfwError);
        // There is no window yet, so Close would return early; the share of GLFW has to be given
        // back here.
        ReleaseGlfw();
        return false;
    }
    m_fullscreen = monitor != nullptr;
    m_input = input;
    m_vsync = options.vsync;
    glfwSetWindowUserPointer(m_window, this);
    glfwMakeContextCurrent(m_window);
    // The swap interval and the version query below both act on the current context, so they must
    // follow glfwMakeContextCurrent.
    glfwSwapInterval(m_vsync ? 1 : 0);
    if (epoxy_gl_version() < 33) {
        Fail("the window's OpenGL context is older than 3.3");
        // Close leaves m_error alone, so the reason set above is still there for LastError.
        Close();
        return false;
    }
    if (options.samples > 0) glEnable(GL_MULTISAMPLE);
    glfwSetKeyCallback(m_window, OnKey);
    glfwSetCursorPosCallback(m_window, OnCursor);
    glfwSetMouseButtonCallback(m_window, OnButton);
    glfwSetScrollCallback(m_window, OnScroll);
    glfwSetWindowFocusCallback(m_window, OnFocus);
    const glm::ivec2 fb = FramebufferSize();
    s_log.Info("window {}x{} (framebuffer {}x{}){}", width, height, fb.x, fb.y,
               m_fullscreen ? ", fullscreen" : "");
    return true;
}

void Window::Close() {
    if (!m_window) return;
    // Destroyed before the release, because giving up the last share terminates GLFW.
    glfwDestroyWindow(m_window);
    m_window = nullptr;
    m_input = nullptr;
    ReleaseGlfw();
}

void Window::PollEvents() {
    if (!m_window) return;
    glfwPollEvents();
    // Minimised: nothing to show, so wait instead of spinning the game on.
    while (IsMinimised() && !glfwWindowShouldClose(m_window))
        glfwWaitEvents();
}

void Window::SwapBuffers() {
    if (m_window) glfwSwapBuffers(m_window);
}

bool Window::ShouldClose() const {
    // A window that is not open counts as closed, so a loop on this ends.
    return !m_window || glfwWindowShouldClose(m_window);
}

void Window::RequestClose() {
    if (m_window) glfwSetWindowShouldClose(m_window, GLFW_TRUE);
}

glm::ivec2 Window::FramebufferSize() const {
    glm::ivec2 s(0);
    if (m_window) glfwGetFramebufferSize(m_window, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::WindowSize() const {
    glm::ivec2 s(0);
    if (m_window) glfwGetWindowSize(m_window, &s.x, &s.y);
    return s;
}

RenderTarget Window::Target() const {
    // Asked of GLFW on each call, so a resize shows in the next target.
    const glm::ivec2 fb = FramebufferSize();
    return RenderTarget{0, fb.x, fb.y, 0};
}

bool Window::IsMinimised() const {
    return m_window && glfwGetWindowAttrib(m_window, GLFW_ICONIFIED);
}

void Window::SetFullscreen(bool fullscreen) {
    // The early return also protects the saved geometry: entering fullscreen twice would store the
    // fullscreen size as the windowed one.
    if (!m_window || fullscreen == m_fullscreen) return;
    if (fullscreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        if (!monitor) return;
        glfwGetWindowPos(m_window, &m_windowedPos.x, &m_windowedPos.y);
        glfwGetWindowSize(m_window, &m_windowedSize.x, &m_windowedSize.y);
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        glfwSetWindowMonitor(m_window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(m_window, nullptr, m_windowedPos.x, m_windowedPos.y, m_windowedSize.x,
                             m_windowedSize.y, GLFW_DONT_CARE);
    }
    m_fullscreen = fullscreen;
    // Changing mode can reset the swap interval on some drivers.
    glfwSwapInterval(m_vsync ? 1 : 0);
}

void Window::SetTitle(const std::string& title) {
    if (m_window) glfwSetWindowTitle(m_window, title.c_str());
}

// Events -----------------------------------------------------------------------------------------

void Window::OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    // Input is told of presses and releases; a repeat changes neither.
    if (!self || action == GLFW_REPEAT) return;
    const bool down = action == GLFW_PRESS;
    if (key == GLFW_KEY_F11 && down) self->ToggleFullscreen();
    const Key k = KeyFromGlfw(key);
    if (self->m_input && k != Key::Unknown) self->m_input->SetKey(k, down);
}

void Window::OnCursor(GLFWwindow* w, double x, double y) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    if (!self || !self->m_input) return;
    // Screen units with the origin top left -> framebuffer pixels with the origin bottom left.
    const glm::ivec2 win = self->WindowSize();
    const glm::ivec2 fb = self->FramebufferSize();
    if (win.x <= 0 || win.y <= 0) return;
    // With a 1280x720 window over a 2560x1440 framebuffer both factors are 2, and a cursor at
    // (100, 20) becomes (200, (720 - 20) * 2) = (200, 1400).
    const float sx = static_cast<float>(fb.x) / static_cast<float>(win.x);
    const float sy = static_cast<float>(fb.y) / static_cast<float>(win.y);
    self->m_input->SetPointerPosition(
        Vec2(static_cast<float>(x) * sx, (static_cast<float>(win.y) - static_cast<float>(y)) * sy));
}

void Window::OnButton(GLFWwindow* w, int button, int action, int /*mods*/) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    PointerButton b;
    if (!self || !self->m_input || !ButtonFromGlfw(button, b)) return;
    self->m_input->SetPointerButton(b, action == GLFW_PRESS);
}

void Window::OnScroll(GLFWwindow* w, double /*dx*/, double dy) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    if (self && self->m_input) self->m_input->AddScroll(static_cast<float>(dy));
}

void Window::OnFocus(GLFWwindow* w, int focused) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    if (!self || !self->m_input || focused) return;
    // Keys released while another window had the focus never reach us: let go of them all.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (self->m_input->GetKey(static_cast<Key>(k))) self->m_input->SetKey(static_cast<Key>(k), false);
    for (int b = 0; b < Input::kButtons; ++b)
        if (self->m_input->GetPointer(static_cast<PointerButton>(b)))
            self->m_input->SetPointerButton(static_cast<PointerButton>(b), false);
}

}  // namespace engine
