/*
 * Creates an OpenGL 3.3 core context through EGL with no surface and gives it framebuffer objects
 * to draw into instead of a window's back buffer. Open gets the display, the API, a configuration,
 * the context and the framebuffers in that order, as each step builds on the earlier ones. A step
 * that fails goes through Fail, which records the message and closes again. A non-null m_context
 * marks the object as open, and MakeCurrent, FinishFrame and Close test it.
 */
#include "engine/platform/OffscreenContext.h"

#include "engine/core/Log.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
const Logger s_log{"Offscreen"};

// Matches whole names in a space-separated list: a hit must start the list or follow a space, and
// end at a space or the terminator. "EGL_KHR_image" is thus not found inside "EGL_KHR_image_base".
// A null list, which eglQueryString returns on failure, counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    // The search resumes one character after a rejected hit, so a longer name early in the list
    // does not hide the exact one later.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
}  // namespace

OffscreenContext::OffscreenContext() = default;

OffscreenContext::~OffscreenContext() {
    Close();
}

// Returns false in every case so that callers can write `return Fail(...)`. Close leaves m_error
// alone, so LastError() still holds the message afterwards.
bool OffscreenContext::Fail(std::string message) {
    m_error = std::move(message);
    s_log.Error("{}", m_error);
    Close();
    return false;
}

bool OffscreenContext::Open(int width, int height, int samples) {
    Close();
    m_error.clear();
    if (width <= 0 || height <= 0) return Fail("an off-screen image needs a positive size");

    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EGLDisplay display = EGL_NO_DISPLAY;
    // Both are needed: EGL_EXT_platform_base supplies eglGetPlatformDisplayEXT, and the Mesa
    // extension the platform value passed to it.
    if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") &&
        HasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    // Also reached when the surfaceless platform is offered but gives no display.
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        return Fail(fmt::format("no EGL display for off-screen rendering (EGL error 0x{:x})", eglGetError()));
    m_display = display;
    // EGL starts each thread with OpenGL ES bound, so without this call eglCreateContext would not
    // make a desktop context.
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail("the EGL display offers no desktop OpenGL");

    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &configs);
    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    // With no matching configuration a context can still be made if the display supports contexts
    // without one; no EGL surface is used here that would need it.
    if (configs == 0) {
        if (!HasExtension(displayExtensions, "EGL_KHR_no_config_context"))
            return Fail("the EGL display has no OpenGL configuration");
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT)
        return Fail(
            fmt::format("cannot create an OpenGL 3.3 core context (EGL error 0x{:x})", eglGetError()));
    // Stored before eglMakeCurrent, so that Close destroys the context if that call fails.
    m_context = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Fail("cannot make the off-screen context current without a surface");
    if (!CreateFramebuffers(width, height, samples)) return false;
    s_log.Info("off-screen {}x{} on {}", width, height,
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool OffscreenContext::CreateFramebuffers(int width, int height, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Zero samples stand for a plain target. With a limit of 8, a request for 1 gives 0, 4 stays 4
    // and 16 becomes 8.
    samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;

    GLuint fbos[2] = {0, 0};
    // Without multisampling only the first names are generated; the second ones stay 0, which the
    // glDelete calls in Close ignore.
    glGenFramebuffers(samples > 1 ? 2 : 1, fbos);
    glGenRenderbuffers(samples > 1 ? 2 : 1, m_colorBuffers);
    glGenRenderbuffers(1, &m_depthBuffer);

    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffers[0]);
    // A sample count of 0 makes this the same as glRenderbufferStorage, so one path serves both
    // cases. Colour and depth must have equal sample counts or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Fail("the off-screen framebuffer is incomplete");
    m_target = RenderTarget{fbos[0], width, height, 0};

    // The resolve framebuffer receives the averaged colour as single samples, so it needs no depth
    // buffer.
    if (samples > 1) {
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffers[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return Fail("the off-screen resolve framebuffer is incomplete");
        m_target.resolveFramebuffer = fbos[1];
    }
    // Setting up the resolve framebuffer left that one bound; drawing after Open must start in the
    // main one.
    glBindFramebuffer(GL_FRAMEBUFFER, m_target.framebuffer);
    return true;
}

bool OffscreenContext::MakeCurrent() {
    if (!m_context) return false;
    return eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                          static_cast<EGLContext>(m_context));
}

void OffscreenContext::FinishFrame() {
    if (m_context) glFinish();
}

void OffscreenContext::Close() {
    auto display = static_cast<EGLDisplay>(m_display);
    if (m_context) {
        // GL deletes act on the current context, which may be another one by now. Afterwards the
        // context is released before it is destroyed, because EGL puts off destroying one that is
        // still current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_context));
        const GLuint fbos[2] = {m_target.framebuffer, m_target.resolveFramebuffer};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(2, m_colorBuffers);
        glDeleteRenderbuffers(1, &m_depthBuffer);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(m_context));
    }
    // The display stays initialised: EGL shares it across the process, and terminating it
    // would pull it from under any other off-screen context.
    m_context = nullptr;
    m_display = nullptr;
    m_target = RenderTarget{};
    m_colorBuffers[0] = m_colorBuffers[1] = 0;
    m_depthBuffer = 0;
}

}  // namespace engine
