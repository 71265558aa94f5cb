/*
 * Draws one frame's sorted draw lists with OpenGL 3.3: an optional depth-only shadow pass, then
 * opaque and transparent meshes, text, trails, particles and finally the UI. Init must succeed
 * before Submit draws anything, and Shutdown releases the GL objects. Each Submit first copies new
 * meshes and the frame's instance matrices to the GPU, after which batches refer to them by index
 * and slice. State lives in one Impl: the linked programs with their cached uniform locations,
 * growing stream buffers, textures cached by name, and a frame counter that lets a program receive
 * its shared uniforms once per frame. Uniforms persist inside a program between draws, so material
 * values are laid down again for each mesh batch.
 */
#include "engine/gl/GpuRenderer.h"

#include "engine/core/Log.h"
#include "engine/gl/Image.h"
#include "engine/gl/Shaders.h"
#include "engine/render/Material.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/text/Font.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {
const Logger s_log{"Renderer"};

// Texture units are fixed by role. Link writes these numbers into the samplers once, so code that
// binds a texture only has to select the matching unit.
constexpr GLuint kUnitMain = 0;
constexpr GLuint kUnitAtlas = 1;
constexpr GLuint kUnitShadow = 2;

// Returns 0 on failure, which GL never uses as a shader name, so the caller can test the result
// directly. The name serves only the log message.
GLuint Compile(GLenum type, const char* source, const char* name) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        s_log.Error("shader '{}' ({}) does not compile: {}", name,
                    type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A material uniform and the value it has when the material does not set it.
struct UniformDefault {
    // The pointer is kept without a copy, so the name must outlive the program; string literals
    // do.
    const char* name;
    MaterialProperty::Kind kind;
    Vec4 value;
};

// A linked GL program together with what the renderer remembers about it. Locations belong to one
// link of one program, so the cache has to be emptied whenever id is deleted.
struct Program {
    GLuint id = 0;
    std::string name;
    std::vector<UniformDefault> defaults;
    std::unordered_map<std::string, GLint> locations;
    uint64_t frameSet = 0;  // the frame whose shared uniforms were last set

    // Asks GL once per name and caches the answer, including -1 for a uniform the program does not
    // have. Missing names therefore cost a map lookup rather than a driver call on later draws.
    GLint Location(const std::string& uniform) {
        auto it = locations.find(uniform);
        if (it != locations.end()) return it->second;
        const GLint loc = glGetUniformLocation(id, uniform.c_str());
        locations.emplace(uniform, loc);
        return loc;
    }
    GLint Location(const char* uniform) {
        // Only reached for the renderer's own names; the map keeps the lookups cheap.
        thread_local std::string key;
        // Assigning into a kept string reuses its buffer, so a lookup by literal usually allocates
        // nothing.
        key.assign(uniform);
        return Location(key);
    }
};

// Builds p from two sources and returns false after logging if either stage or the link fails.
// When only the link fails, p.id stays set so that Shutdown can still delete the program.
bool Link(Program& p, const char* name, const char* vs, const char* fs) {
    p.name = name;
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, name);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Attached shaders are only marked for deletion here; GL keeps them until the program itself
    // is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        s_log.Error("shader '{}' does not link: {}", name, log);
        return false;
    }
    // glUniform1i writes to the program in use, so this has to come before the sampler
    // assignments.
    glUseProgram(p.id);
    // Samplers sit on fixed units for the program's whole life.
    if (GLint l = glGetUniformLocation(p.id, "_MainTex"); l >= 0) glUniform1i(l, kUnitMain);
    if (GLint l = glGetUniformLocation(p.id, "u_texture"); l >= 0) glUniform1i(l, kUnitMain);
    if (GLint l = glGetUniformLocation(p.id, "u_atlas"); l >= 0) glUniform1i(l, kUnitAtlas);
    if (GLint l = glGetUniformLocation(p.id, "u_shadowMap"); l >= 0) glUniform1i(l, kUnitShadow);
    return true;
}

// A negative location means the program lacks the uniform and the value is dropped, so materials
// may carry properties their shader does not read. A Float uses only the x component; other kinds
// send all four.
void SetUniform(GLint loc, MaterialProperty::Kind kind, const Vec4& v) {
    if (loc < 0) return;
    if (kind == MaterialProperty::Kind::Float) {
        glUniform1f(loc, v.x);
    } else {
        glUniform4fv(loc, 1, glm::value_ptr(v));
    }
}

// One mesh's buffers and the vertex array that ties them together. Its position in the meshes
// vector is the index that a MeshBatch refers to.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

}  // namespace

// Holds all GL names and caches. It has no destructor that frees GL objects; that work is done by
// Shutdown.
struct GpuRenderer::Impl {
    bool ready = false;
    bool reportedError = false;
    int shadowMapSize = 1024;
    // Submit raises this before drawing, so the first drawn frame is 1 and never matches a fresh
    // program's frameSet of 0.
    uint64_t frame = 0;
    uint32_t drawCalls = 0;

    Program lit, unlit, ring, shadow, text, trail, particle, ui;
    std::vector<GpuMesh> meshes;
    // One buffer holds the matrices of all batches in a frame, shadow casters included; batches
    // select their slices by first index. Capacities here and below are in bytes, not elements.
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint dynamicVao = 0, dynamicVbo = 0;
    size_t dynamicCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint whiteTexture = 0;
    GLuint atlasTexture = 0;
    // Used only as an identity to compare against, never read through or freed here.
    const FontAtlas* uploadedAtlas = nullptr;
    size_t uploadedAtlasBytes = 0;
    GLuint shadowTexture = 0, shadowFbo = 0;
    // Bytes requested from GL, by purpose. The streams entry is not maintained here; MemoryAsked
    // works it out from the three capacities.
    GpuMemory memory;

    std::vector<std::filesystem::path> assetRoots;
    std::unordered_map<std::string, GLuint> textures;  // 0: could not be read (logged once)
    // Shader names already warned about, so an unknown one is logged once instead of on each draw.
    std::unordered_set<std::string> unknownShaders;

    bool Init();
    void Shutdown();
    Program& ProgramFor(const Material& m);
    GLuint Texture(const std::string& name);
    void UploadMeshes(const std::vector<MeshData>& data);
    void UploadInstances(const std::vector<Mat4>& instances);
    void BindInstances(const GpuMesh& mesh, uint32_t first);
    void SetFrameUniforms(Program& p, const FrameDrawLists& lists, bool shadowPass);
    void ApplyMaterial(Program& p, const Material& m, const PropertyBlock* block, bool receiveShadows,
                       const FrameDrawLists& lists);
    void DrawDynamic(const std::vector<DynamicVertex>& vertices, Program& p, const FrameDrawLists& lists,
                     bool additive);
    void DrawUI(const FrameDrawLists& lists);
    void BindAtlas(const FontAtlas& atlas);
};

// Puts the font atlas on its unit and uploads the pixels only if the atlas object or its byte
// count differs from the last upload. A change that keeps both the same is not noticed.
void GpuRenderer::Impl::BindAtlas(const FontAtlas& atlas) {
    if (!atlasTexture) glGenTextures(1, &atlasTexture);
    glActiveTexture(GL_TEXTURE0 + kUnitAtlas);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // The test comes after the bind because the caller relies on the atlas being bound even when
    // there is nothing to upload.
    if (uploadedAtlas == &atlas && uploadedAtlasBytes == atlas.pixels.size()) return;
    // Rows hold one byte per pixel with no padding. Under GL's default alignment of 4, a width of
    // 510 would be read as 512 bytes per row and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels.data());
    // Assigned rather than added, since glTexImage2D replaces the previous storage of the same
    // texture.
    memory.atlas = atlas.pixels.size();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    uploadedAtlas = &atlas;
    uploadedAtlasBytes = atlas.pixels.size();
}

// Creates all GL objects that do not depend on scene data. A false return can leave some of them
// created; Shutdown copes with that because names not yet created are still 0.
bool GpuRenderer::Impl::Init() {
    // The chain stops at the first program that fails. lit comes first, and the public Shutdown
    // looks at its id to tell whether a failed start left something to release.
    const bool linked = Link(lit, "lit", shaders::kMeshVertex, shaders::kLitFragment) &&
                        Link(unlit, "unlit", shaders::kMeshVertex, shaders::kUnlitFragment) &&
                        Link(ring, "ring", shaders::kMeshVertex, shaders::kRingFragment) &&
                        Link(shadow, "shadow", shaders::kShadowVertex, shaders::kShadowFragment) &&
                        Link(text, "sdf_text", shaders::kDynamicVertex, shaders::kTextFragment) &&
                        Link(trail, "trail", shaders::kDynamicVertex, shaders::kTrailFragment) &&
                        Link(particle, "particle", shaders::kDynamicVertex, shaders::kParticleFragment) &&
                        Link(ui, "ui", shaders::kUIVertex, shaders::kUIFragment);
    if (!linked) return false;
    using K = MaterialProperty::Kind;
    // Defaults are needed where a program reads a value a material may leave out; otherwise the
    // value set by the previous material in the same program would show through.
    lit.defaults = {{"_Glossiness", K::Float, Vec4(0.2f)}, {"_EmissionColor", K::Color, Vec4(0.0f)}};
    ring.defaults = {{"_Angle", K::Float, Vec4(360.0f)},
                     {"_StartAngle", K::Float, Vec4(0.0f)},
                     {"_BackColor", K::Color, Vec4(0.0f)}};

    // Only the name is made here. UploadInstances gives it storage, and BindInstances connects it
    // to a mesh's vertex array.
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &dynamicVao);
    glGenBuffers(1, &dynamicVbo);
    // The vertex array records the buffer and layout at each glVertexAttribPointer call. Later
    // glBufferData calls keep the same buffer name, so this setup is done once and survives
    // reallocation.
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          (void*)offsetof(DynamicVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          (void*)offsetof(DynamicVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          (void*)offsetof(DynamicVertex, color));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    // Attribute index equals the position in this table, and the index must agree with the
    // locations in the UI vertex shader. Adding a field means extending the table and the loop
    // bound of 6 together.
    const struct {
        GLint size;
        size_t offset;
    } uiAttribs[] = {{2, offsetof(UIVertex, position)}, {2, offsetof(UIVertex, uv)},
                     {4, offsetof(UIVertex, color)},    {2, offsetof(UIVertex, local)},
                     {2, offsetof(UIVertex, half)},     {4, offsetof(UIVertex, params)}};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, uiAttribs[i].size, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              (void*)uiAttribs[i].offset);
    }
    glBindVertexArray(0);

    // A single white pixel stands in when a draw has no texture, so the sampler always has a
    // complete texture and reads 1 in each channel.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps; without this line the one-level texture would
    // be incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // Sixteen bits of depth are plenty over the few dozen units a shadow map spans, at half the
    // memory of twenty-four (which drivers keep in 32-bit words).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Two bytes per texel: the default size of 1024 gives 1024 * 1024 * 2 = 2,097,152 bytes.
    // Widening to size_t first keeps the product out of int arithmetic.
    memory.shadow = static_cast<size_t>(shadowMapSize) * static_cast<size_t>(shadowMapSize) * 2;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, sampling yields the result of testing a reference depth against the
    // stored one instead of the depth itself. LEQUAL passes where the reference is no farther than
    // the nearest caster, meaning the point is lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // The framebuffer has depth but no colour attachment, so drawing and reading colour are
    // switched off; GL 3.3 would otherwise report it incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // The status is fetched before unbinding because the query concerns the framebuffer currently
    // bound.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        s_log.Error("the shadow map framebuffer is incomplete (status 0x{:x})", status);
        return false;
    }
    return true;
}

// Needs the GL context to be current. Names are set back to 0 after deletion, and GL ignores 0 in
// the delete calls, so this also works after a partial Init.
void GpuRenderer::Impl::Shutdown() {
    for (Program* p : {&lit, &unlit, &ring, &shadow, &text, &trail, &particle, &ui}) {
        if (p->id) glDeleteProgram(p->id);
        p->id = 0;
        // Cached locations would be meaningless for a program linked later under the same struct.
        p->locations.clear();
    }
    for (GpuMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [name, tex] : textures)
        if (tex) glDeleteTextures(1, &tex);
    textures.clear();
    const GLuint buffers[] = {instanceVbo, dynamicVbo, uiVbo};
    glDeleteBuffers(3, buffers);
    const GLuint arrays[] = {dynamicVao, uiVao};
    glDeleteVertexArrays(2, arrays);
    const GLuint tex[] = {whiteTexture, atlasTexture, shadowTexture};
    glDeleteTextures(3, tex);
    glDeleteFramebuffers(1, &shadowFbo);
    instanceVbo = dynamicVbo = uiVbo = dynamicVao = uiVao = whiteTexture = atlasTexture = shadowTexture =
        shadowFbo = 0;
    // Zero capacities make the next upload allocate storage again instead of trusting a buffer
    // that is gone.
    instanceCapacity = dynamicCapacity = uiCapacity = 0;
    memory = GpuMemory{};
    uploadedAtlas = nullptr;
    ready = false;
}

// Chooses the program for a mesh batch and never fails: an unknown shader name falls back to lit.
Program& GpuRenderer::Impl::ProgramFor(const Material& m) {
    const std::string& s = m.Shader();
    if (s == "lit") return lit;
    // A mesh whose material names sdf_text is drawn with unlit, because the real text program is
    // linked with the dynamic vertex shader rather than the mesh one.
    if (s == "unlit" || s == "sdf_text") return unlit;
    if (s == "ring") return ring;
    if (unknownShaders.insert(s).second)
        s_log.Warn("material '{}' asks for an unknown shader '{}'; drawn lit", m.Name(), s);
    return lit;
}

// Loads a texture on first use and returns 0 if it could not be read. The 0 is cached too, so a
// missing file is searched for and logged once, not each frame.
GLuint GpuRenderer::Impl::Texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    PixelImage image;
    bool loaded = false;
    // The name is tried as given first, then under each root in order, with and without a ".png"
    // suffix. For "wood" and a root "assets" that means wood, assets/wood, assets/wood.png.
    std::vector<std::filesystem::path> candidates{name};
    for (const auto& root : assetRoots) {
        candidates.push_back(root / name);
        candidates.push_back(root / (name + ".png"));
    }
    std::error_code ec;
    for (const auto& path : candidates) {
        // The error_code overload turns file system errors into false rather than an exception.
        // The first regular file settles the search: if it does not decode, later candidates are
        // not tried.
        if (std::filesystem::is_regular_file(path, ec)) {
            loaded = LoadPng(path, image);
            break;
        }
    }
    GLuint tex = 0;
    if (loaded) {
        // Bottom row first: v = 0 is the bottom of the image, as GL expects.
        std::vector<uint8_t> flipped(image.rgba.size());
        const size_t row = static_cast<size_t>(image.width) * 4;
        // Copies row y to row height - 1 - y. With a height of 4, row 0 lands in row 3 and row 1
        // in row 2.
        for (int y = 0; y < image.height; ++y)
            std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                        flipped.begin() +
                            static_cast<std::ptrdiff_t>(row * static_cast<size_t>(image.height - 1 - y)));
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // A 256 by 256 image has 262,144 bytes and counts as 349,525 with its mipmaps.
        memory.textures += image.rgba.size() * 4 / 3;  // the mipmaps add a third
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        s_log.Warn("texture '{}' not found; drawn without it", name);
    }
    textures.emplace(name, tex);
    return tex;
}

// Uploads only the entries past those already on the GPU. The list must therefore grow at its end:
// changing or reordering earlier entries has no effect here, and batch indices rely on both lists
// having the same order.
void GpuRenderer::Impl::UploadMeshes(const std::vector<MeshData>& data) {
    while (meshes.size() < data.size()) {
        const MeshData& m = data[meshes.size()];
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              (void*)offsetof(MeshVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              (void*)offsetof(MeshVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
        // The index buffer binding is stored in the vertex array, so it is made while g.vao is
        // bound and the array is unbound before the next mesh.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        // A matrix attribute takes four consecutive slots, one per column, here 3 to 6. Divisor 1
        // advances them per instance rather than per vertex. Their pointers are left to
        // BindInstances, which must run before the mesh is drawn.
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribDivisor(3 + i, 1);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        memory.meshes += m.vertices.size() * sizeof(MeshVertex) + m.indices.size() * sizeof(uint32_t);
        meshes.push_back(g);
    }
}

// Replaces the instance buffer's contents for the whole frame. It must run before BindInstances is
// used for drawing, since the batches' offsets refer to this data.
void GpuRenderer::Impl::UploadInstances(const std::vector<Mat4>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // An empty list still asks for one matrix, so the buffer always has storage behind it.
    const size_t bytes = std::max<size_t>(instances.size(), 1) * sizeof(Mat4);
    if (bytes > instanceCapacity) {
        // At least doubling keeps reallocations rare. Growing from 640 bytes to hold 704 gives
        // max(704, 1280) = 1280.
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphaning lets the driver hand us fresh memory while the last frame may still draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (!instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Mat4)),
                        instances.data());
}

void GpuRenderer::Impl::BindInstances(const GpuMesh& mesh, uint32_t first) {
    // GL 3.3 has no base instance: point the matrix columns at this batch's slice instead.
    glBindVertexArray(mesh.vao);
    // glVertexAttribPointer captures whichever array buffer is bound, so the instance buffer must
    // be bound before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // For first = 10 and 64-byte matrices the base is 640, and the four columns start at 640, 656,
    // 672 and 688.
    const size_t base = static_cast<size_t>(first) * sizeof(Mat4);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), (void*)(base + i * sizeof(Vec4)));
}

// Makes p current and gives it the camera and light values once per frame. A program must keep to
// one kind of pass within a frame, because a second call with another shadowPass would keep the
// first matrix.
void GpuRenderer::Impl::SetFrameUniforms(Program& p, const FrameDrawLists& lists, bool shadowPass) {
    // Runs even when the uniforms are already set, since the caller goes on to draw and set
    // material values with this program.
    glUseProgram(p.id);
    if (p.frameSet == frame) return;
    p.frameSet = frame;
    const Mat4& vp = shadowPass ? lists.light.shadowViewProjection : lists.view.viewProjection;
    glUniformMatrix4fv(p.Location("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    if (shadowPass) return;
    const LightData& l = lists.light;
    // With no valid light, a fixed white light from above and a grey ambient keep lit meshes
    // visible.
    const Vec3 dir = l.valid ? l.direction : glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
    const Vec3 color = l.valid ? l.color : Vec3(1.0f);
    const Vec3 ambient = l.valid ? l.ambient : Vec3(0.35f);
    if (GLint loc = p.Location("u_shadowViewProjection"); loc >= 0)
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(l.shadowViewProjection));
    // The offset is one and a half shadow texels: a texel of 0.04 units gives 0.06.
    if (GLint loc = p.Location("u_shadowNormalOffset"); loc >= 0) glUniform1f(loc, l.shadowTexel * 1.5f);
    if (GLint loc = p.Location("u_lightDir"); loc >= 0) glUniform3fv(loc, 1, glm::value_ptr(dir));
    if (GLint loc = p.Location("u_lightColor"); loc >= 0) glUniform3fv(loc, 1, glm::value_ptr(color));
    if (GLint loc = p.Location("u_ambient"); loc >= 0) glUniform3fv(loc, 1, glm::value_ptr(ambient));
    if (GLint loc = p.Location("u_cameraPos"); loc >= 0)
        glUniform3fv(loc, 1, glm::value_ptr(lists.view.position));
    if (GLint loc = p.Location("u_shadowStrength"); loc >= 0) glUniform1f(loc, l.shadowStrength);
    // A constant floor remains even at zero bias. A shadowBias of 0.05 gives 0.0005 + 0.005 =
    // 0.0055.
    if (GLint loc = p.Location("u_shadowBias"); loc >= 0) glUniform1f(loc, 0.0005f + l.shadowBias * 0.1f);
}

// Sets uniforms in rising priority: program defaults, then the material, then the batch's property
// block. Later writes win, so the order is what makes overriding work. SetFrameUniforms must have
// made p current first.
void GpuRenderer::Impl::ApplyMaterial(Program& p, const Material& m, const PropertyBlock* block,
                                      bool receiveShadows, const FrameDrawLists& lists) {
    for (const UniformDefault& d : p.defaults)
        SetUniform(p.Location(d.name), d.kind, d.value);
    Vec4 color = m.Color();
    // The material's colour is the starting value and the block can replace it, so one upload of
    // _Color covers both.
    if (block) block->GetColor("_Color", color);
    glUniform4fv(p.Location("_Color"), 1, glm::value_ptr(color));
    for (const MaterialProperty& prop : m.Properties())
        SetUniform(p.Location(prop.name), prop.kind, prop.value);
    if (block) {
        for (size_t i = 0; i < block->Count(); ++i) {
            const MaterialProperty& prop = block->At(i);
            // _Color was already merged above and is not sent again.
            if (prop.name != "_Color") SetUniform(p.Location(prop.name), prop.kind, prop.value);
        }
    }
    const GLuint tex = m.Texture().empty() ? 0 : Texture(m.Texture());
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture);
    if (GLint loc = p.Location("u_hasTexture"); loc >= 0) glUniform1i(loc, tex ? 1 : 0);
    // Shadows are sampled only if both the batch wants them and the light casts them; without the
    // second condition the shadow map would hold depths from an earlier frame.
    if (GLint loc = p.Location("u_shadows"); loc >= 0)
        glUniform1i(loc, receiveShadows && lists.light.shadows ? 1 : 0);
}

// Streams a ready-made triangle list and draws it in one call, with no index buffer. Blending
// itself must already be enabled; only the blend function is chosen here.
void GpuRenderer::Impl::DrawDynamic(const std::vector<DynamicVertex>& vertices, Program& p,
                                    const FrameDrawLists& lists, bool additive) {
    if (vertices.empty()) return;
    SetFrameUniforms(p, lists, false);
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    const size_t bytes = vertices.size() * sizeof(DynamicVertex);
    if (bytes > dynamicCapacity) dynamicCapacity = std::max(bytes, dynamicCapacity * 2);
    // Fresh storage is requested on each call, because several lists share this buffer within a
    // frame and earlier draws may still be reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    if (additive) {
        // Adds colour weighted by source alpha and leaves the target's alpha as it was, so glow
        // does not alter coverage.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Alpha uses a source factor of ONE so coverage accumulates: 0.5 drawn over 1 gives 0.5 +
        // 1 * 0.5 = 1, where SRC_ALPHA would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++drawCalls;
}

// Uploads all UI vertices once, then draws each batch as a range of them. Depth testing is off, so
// batches cover one another in list order.
void GpuRenderer::Impl::DrawUI(const FrameDrawLists& lists) {
    if (lists.uiBatches.empty()) return;
    const Vec2 size = lists.framebufferSize;
    // One unit is one framebuffer pixel with the origin at the bottom left. At a width of 800, x =
    // 400 maps to 0 and x = 800 to 1.
    const Mat4 projection = glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f);
    glUseProgram(ui.id);
    glUniformMatrix4fv(ui.Location("u_projection"), 1, GL_FALSE, glm::value_ptr(projection));
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const size_t bytes = lists.ui.size() * sizeof(UIVertex);
    if (bytes > uiCapacity) uiCapacity = std::max(bytes, uiCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lists.ui.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLint hasTexture = ui.Location("u_hasTexture");
    for (const UIBatch& b : lists.uiBatches) {
        // A null pointer means an untextured batch. A texture that failed to load also gives 0 and
        // is drawn the same way, with the white pixel.
        const GLuint tex = b.texture ? Texture(*b.texture) : 0;
        glActiveTexture(GL_TEXTURE0 + kUnitMain);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture);
        glUniform1i(hasTexture, tex ? 1 : 0);
        if (b.hasClip) {
            glEnable(GL_SCISSOR_TEST);
            // The clip holds minimum corner in x, y and maximum corner in z, w. Rounding outward
            // keeps partly covered pixels: x from 10.4 to 20.2 becomes start 10, width 21 - 10 =
            // 11. The clamp to 0 matters because glScissor rejects negative sizes.
            const GLint x = static_cast<GLint>(std::floor(b.clip.x));
            const GLint y = static_cast<GLint>(std::floor(b.clip.y));
            glScissor(x, y, std::max(0, static_cast<GLint>(std::ceil(b.clip.z)) - x),
                      std::max(0, static_cast<GLint>(std::ceil(b.clip.w)) - y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
        ++drawCalls;
    }
    // The scissor also limits framebuffer blits, so the last batch's clip must not stay active for
    // the resolve in Submit.
    glDisable(GL_SCISSOR_TEST);
}

// GpuRenderer ------------------------------------------------------------------------------------

GpuRenderer::GpuRenderer() : m_impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as unique_ptr requires. It makes no GL calls, so
// Shutdown has to run first while the context is still current.
GpuRenderer::~GpuRenderer() = default;

bool GpuRenderer::Init(int shadowMapSize) {
    // The size is fixed before Impl::Init allocates the shadow texture from it.
    m_impl->shadowMapSize = std::clamp(shadowMapSize, 256, 8192);
    // The version is encoded as major * 10 + minor, so 33 means 3.3 and the division and remainder
    // recover the two parts.
    if (epoxy_gl_version() < 33) {
        s_log.Error("OpenGL 3.3 is needed, the context offers {}.{}", epoxy_gl_version() / 10,
                    epoxy_gl_version() % 10);
        return false;
    }
    m_impl->ready = m_impl->Init();
    if (m_impl->ready) {
        s_log.Info("OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    return m_impl->ready;
}

void GpuRenderer::Shutdown() {
    // The second test covers an Init that failed after linking its first program. After a
    // completed Shutdown both are false, so another call does nothing.
    if (m_impl->ready || m_impl->lit.id) m_impl->Shutdown();
}

bool GpuRenderer::Ready() const {
    return m_impl->ready;
}

// Affects only names not looked up yet; cached textures, failed ones included, are not searched
// for again.
void GpuRenderer::SetAssetRoots(std::vector<std::filesystem::path> roots) {
    m_impl->assetRoots = std::move(roots);
}

// Counts the latest Submit that ran, shadow pass draws included.
uint32_t GpuRenderer::LastDrawCalls() const {
    return m_impl->drawCalls;
}

// Works on a copy, adding the current size of the three stream buffers to the recorded totals.
GpuMemory GpuRenderer::MemoryAsked() const {
    GpuMemory m = m_impl->memory;
    m.streams = m_impl->instanceCapacity + m_impl->dynamicCapacity + m_impl->uiCapacity;
    return m;
}

// Renders one frame into target and does nothing until Init has succeeded. The render state it
// needs is set at the start of each call, so the previous frame's settings do not carry over.
void GpuRenderer::Submit(const FrameDrawLists& lists, const std::vector<MeshData>& meshes,
                         const FontAtlas& atlas, const RenderTarget& target) {
    Impl& im = *m_impl;
    if (!im.ready) return;
    ++im.frame;
    im.drawCalls = 0;
    im.UploadMeshes(meshes);
    im.UploadInstances(lists.instances);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise on screen once the view mirrors Z (see ProceduralMesh.h).
    glFrontFace(GL_CW);

    // Shadow pass.
    if (lists.light.shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, im.shadowFbo);
        glViewport(0, 0, im.shadowMapSize, im.shadowMapSize);
        // The depth mask also governs glClear, so it must be on before the shadow map is cleared.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Pushes stored depths slightly away from the light, more on steep slopes, so surfaces do
        // not shadow themselves in stripes.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        im.SetFrameUniforms(im.shadow, lists, true);
        for (const MeshBatch& b : lists.opaque) {
            // Casters have their own slice of the instance buffer, so a batch can cast without
            // being visible, or the reverse. A mesh index past the uploaded ones is skipped.
            if (b.casterCount == 0 || b.mesh >= im.meshes.size()) continue;
            const GpuMesh& mesh = im.meshes[b.mesh];
            im.BindInstances(mesh, b.firstCaster);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.casterCount));
            ++im.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // Both masks limit glClear as well as drawing, so they are opened before the clear.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const ViewData& view = lists.view;
    // Without a valid view the target becomes opaque black, and the UI can still be drawn over it.
    // Clear flags other than Color and Depth leave the existing contents alone.
    if (!view.valid || view.clearFlags == Camera::ClearFlags::Color) {
        const Vec4 c = view.valid ? view.clearColor : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
        glClearColor(c.x, c.y, c.z, c.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clearFlags == Camera::ClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, im.shadowTexture);

    if (view.valid) {
        // Draws batches in the order given. The program must be current before its material
        // uniforms are set, and the instance slice is bound last because it selects the mesh's
        // vertex array.
        auto drawMeshes = [&](const std::vector<MeshBatch>& batches) {
            for (const MeshBatch& b : batches) {
                if (b.instanceCount == 0 || b.mesh >= im.meshes.size() || !b.material) continue;
                Program& p = im.ProgramFor(*b.material);
                im.SetFrameUniforms(p, lists, false);
                im.ApplyMaterial(p, *b.material, b.block, b.receiveShadows, lists);
                const GpuMesh& mesh = im.meshes[b.mesh];
                im.BindInstances(mesh, b.firstInstance);
                glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(b.instanceCount));
                ++im.drawCalls;
            }
        };
        drawMeshes(lists.opaque);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against opaque depth but do not write their own,
        // so one does not hide another drawn after it.
        glDepthMask(GL_FALSE);
        drawMeshes(lists.transparent);

        // Text, trails and particles are drawn from both sides, whatever their winding.
        glDisable(GL_CULL_FACE);
        if (!lists.text.empty()) im.BindAtlas(atlas);
        im.DrawDynamic(lists.text, im.text, lists, false);
        im.DrawDynamic(lists.trails, im.trail, lists, false);
        im.DrawDynamic(lists.trailsAdd, im.trail, lists, true);
        im.DrawDynamic(lists.particles, im.particle, lists, false);
        im.DrawDynamic(lists.particlesAdd, im.particle, lists, true);
    }

    // Outside the view check, so the UI appears even when there is no camera.
    if (!lists.uiBatches.empty()) {
        im.BindAtlas(atlas);
        im.DrawUI(lists);
    }

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);

    // Copies the finished colour into the second framebuffer, which is how multisampled pixels
    // become single ones. Source and destination rectangles are the same size, as GL requires for
    // a multisampled source.
    if (target.resolveFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.resolveFramebuffer);
        glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Binds both the read and draw targets back to the one the frame was drawn into.
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    }
    // One cheap query per frame; reported once so a broken driver does not flood the log.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR && !im.reportedError) {
        s_log.Error("OpenGL error 0x{:x} while drawing the frame", error);
        im.reportedError = true;
    }
}

// Fills rgba with width * height * 4 bytes, top row first and fully opaque. An empty target
// returns false and leaves the vector untouched.
bool GpuRenderer::ReadPixels(const RenderTarget& target, std::vector<uint8_t>& rgba) {
    if (target.width <= 0 || target.height <= 0) return false;
    // Discards errors left by earlier calls, so the final check reports only on this read.
    while (glGetError() != GL_NO_ERROR) {
    }
    // glReadPixels cannot read a multisampled framebuffer, so the resolved copy is preferred where
    // there is one.
    const GLuint source = target.resolveFramebuffer ? target.resolveFramebuffer : target.framebuffer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // The default framebuffer has no numbered attachments; its finished image is in the back
    // buffer.
    glReadBuffer(source == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    // Rows are packed without padding, matching the row size used for the buffer and the flip.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t row = static_cast<size_t>(target.width) * 4;
    rgba.resize(row * static_cast<size_t>(target.height));
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    // GL hands rows bottom first; images are read top first.
    std::vector<uint8_t> swap(row);
    // Swaps rows in pairs from the outside in. With a height of 5, rows 0 and 4 then 1 and 3 trade
    // places, and the middle row stays.
    for (int y = 0; y < target.height / 2; ++y) {
        uint8_t* a = rgba.data() + row * static_cast<size_t>(y);
        uint8_t* b = rgba.data() + row * static_cast<size_t>(target.height - 1 - y);
        std::copy_n(a, row, swap.data());
        std::copy_n(b, row, a);
        std::copy_n(swap.data(), row, b);
    }
    // The frame's alpha is whatever blending left; a screenshot is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
