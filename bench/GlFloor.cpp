// kivrace-glfloor: the memory an OpenGL driver takes for itself before any game is drawn. It
// opens the same off-screen context the game renders screenshots into, compiles one trivial
// shader and draws a few hundred frames of a triangle, then prints the process's peak resident
// memory as one JSON line. Set against `kivrace --stats` (peakMemoryMB) it tells the driver's
// part of a rendered run from the game's: a software rasteriser brings its own compiler.
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/ProcessMemory.h"

#include <epoxy/gl.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

// Returns 0 when the compile fails. GL never hands out 0 as the name of a created shader, so the
// caller can test the result like a flag.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    // The null length array tells GL that the source ends at its terminating zero.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Peak memory of an off-screen OpenGL context drawing next to nothing."};
    int width = 1280;
    int height = 720;
    int samples = 0;
    int frames = 300;
    app.add_option("--width", width, "Framebuffer width")->capture_default_str();
    app.add_option("--height", height, "Framebuffer height")->capture_default_str();
    app.add_option("--msaa", samples, "Samples per pixel (0: none, as the game's screenshots)")
        ->check(CLI::Range(0, 16))
        ->capture_default_str();
    app.add_option("--frames", frames, "Frames to draw")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    // Leaves main here on --help or a value outside its range, before a context is opened.
    CLI11_PARSE(app, argc, argv);

    // Has to be read before the context opens. A peak never falls again, so the later reading
    // minus this one is what the context, the shaders and the frames added to it.
    const double before = engine::PeakMemoryMegabytes();
    engine::OffscreenContext context;
    // The GL calls below need the context that this opens, so a failure ends the run with its
    // reason on stderr.
    if (!context.Open(width, height, samples)) {
        std::fprintf(stderr, "kivrace-glfloor: %s\n", context.LastError().c_str());
        return 1;
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER,
                              "#version 330 core\nlayout(location = 0) in vec3 p;\n"
                              "void main() { gl_Position = vec4(p, 1.0); }\n");
    const GLuint fs = Compile(GL_FRAGMENT_SHADER,
                              "#version 330 core\nuniform vec4 tint;\nout vec4 colour;\n"
                              "void main() { colour = tint; }\n");
    if (!vs || !fs) {
        std::fprintf(stderr, "kivrace-glfloor: the driver refused a trivial shader\n");
        return 1;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glUseProgram(program);
    // Uniform locations exist only once the program is linked.
    const GLint tint = glGetUniformLocation(program, "tint");

    // The vertex shader passes these through with w = 1, so they are already clip coordinates and
    // the triangle lies inside the view at any framebuffer size.
    const float triangle[] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, 0.0f};
    GLuint vao = 0;
    GLuint vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Stride 0 means tightly packed, here 12 bytes a vertex. The call records the buffer bound at
    // this moment in the bound vertex array.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);

    glBindFramebuffer(GL_FRAMEBUFFER, context.Target().framebuffer);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    for (int f = 0; f < frames; ++f) {
        glClearColor(0.4f, 0.6f, 0.9f, 1.0f);
        // The depth has to be cleared too: the triangle keeps the same depth, and the default
        // less-than test would reject it against its own earlier values.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Red climbs from 0 to 0.99 and starts over every 100 frames; frame 250 gives 0.5.
        glUniform4f(tint, static_cast<float>(f % 100) / 100.0f, 0.5f, 0.2f, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        context.FinishFrame();
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Built after the last frame, so the second reading covers all the drawing. Width, height and
    // msaa are the requested values, and a null renderer name becomes a question mark.
    const nlohmann::json line = {{"renderer", renderer ? renderer : "?"},
                                 {"width", width},
                                 {"height", height},
                                 {"msaa", samples},
                                 {"beforeContextMB", before},
                                 {"peakMemoryMB", engine::PeakMemoryMegabytes()}};
    std::printf("%s\n", line.dump().c_str());
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    // Deleting the program first detaches both shaders, so the deletes that follow can free them
    // at once.
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
}
