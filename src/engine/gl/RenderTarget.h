// Where a frame is drawn: a framebuffer (0 = the window's back buffer) of a size in pixels.
// With multisampling the frame is drawn into `framebuffer` and resolved into
// `resolveFramebuffer`, which is then the one read back.
#pragma once

namespace engine {

struct RenderTarget {
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
    unsigned resolveFramebuffer = 0;
};

}  // namespace engine
