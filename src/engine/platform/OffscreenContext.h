// An OpenGL 3.3 core context without any window, through EGL on a surfaceless display (Mesa's
// EGL_MESA_platform_surfaceless), drawing into a framebuffer object of a fixed size. For
// screenshots without a display and for rendering tests.
#pragma once

#include "engine/gl/RenderTarget.h"

#include <string>

namespace engine {

class OffscreenContext {
public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes the context current with a width x height colour and depth target (multisampled
    // when samples > 1). False, with LastError() set and logged, when no EGL display or
    // context can be had.
    bool Open(int width, int height, int samples = 4);
    void Close();
    bool IsOpen() const { return m_context != nullptr; }
    bool MakeCurrent();
    // Ends a frame as a window's buffer swap does: waits for the driver to draw it. Without it
    // nothing bounds the frames of commands (and of buffer copies) a software driver queues.
    void FinishFrame();
    const std::string& LastError() const { return m_error; }

    // The framebuffer to draw into (and, when multisampled, the one it resolves to).
    RenderTarget Target() const { return m_target; }

private:
    bool Fail(std::string message);
    bool CreateFramebuffers(int width, int height, int samples);

    void* m_display = nullptr;
    void* m_context = nullptr;
    RenderTarget m_target;
    unsigned m_colorBuffers[2] = {0, 0};
    unsigned m_depthBuffer = 0;
    std::string m_error;
};

}  // namespace engine
