// The OpenGL 3.3 side of the renderer: programs, mesh buffers, textures and the shadow map,
// and the submission of a frame's draw lists. Needs a current GL context for everything but
// construction; it reads the draw lists and never the scene.
#pragma once

#include "engine/gl/RenderTarget.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct FontAtlas;
struct MeshData;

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

    // Reads the target's pixels back, rows top to bottom, RGBA.
    static bool ReadPixels(const RenderTarget& target, std::vector<uint8_t>& rgba);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
