// The OpenGL 3.3 side of the renderer: programs, mesh buffers, textures and the shadow map,
// and the submission of a frame's draw lists. Needs a current GL context for everything but
// construction; it reads the draw lists and never the scene.
#pragma once

#include "engine/gl/RenderTarget.h"
#include "engine/render/DrawList.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct FontAtlas;
struct MeshData;

// What the renderer has asked the driver to hold, by kind, in bytes: the part of a rendered run's
// memory that is ours to cut (the driver's own code and the window's buffers are not counted).
struct GpuMemory {
    size_t meshes = 0;    // vertex and index buffers
    size_t textures = 0;  // images, with their mipmaps
    size_t shadow = 0;    // the shadow map
    size_t atlas = 0;     // the font atlas
    size_t streams = 0;   // the per-frame instance, dynamic and UI buffers at their capacity
    size_t Total() const { return meshes + textures + shadow + atlas + streams; }
};

class GpuRenderer {
public:
    GpuRenderer();
    ~GpuRenderer();
    GpuRenderer(const GpuRenderer&) = delete;
    GpuRenderer& operator=(const GpuRenderer&) = delete;

    // Compiles the programs and makes the buffers. False (with the reason logged) when the
    // context cannot run them.
    bool Init(int shadowMapSize);
    // Frees every GL object; the context must still be current.
    void Shutdown();
    bool Ready() const;

    // Folders a texture name is looked up in, in order (the name as given is tried first).
    void SetAssetRoots(std::vector<std::filesystem::path> roots);

    void Submit(const FrameDrawLists& lists, const std::vector<MeshData>& meshes, const FontAtlas& atlas,
                const RenderTarget& target);
    // The draw calls the last Submit made.
    uint32_t LastDrawCalls() const;
    GpuMemory MemoryAsked() const;

    // Reads the target's pixels back, rows top to bottom, RGBA.
    static bool ReadPixels(const RenderTarget& target, std::vector<uint8_t>& rgba);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
