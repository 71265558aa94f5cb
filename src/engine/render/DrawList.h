// What one frame draws, as plain data: the view, the light, instanced mesh batches, and the
// vertices of text, trails, particles and the screen-space UI. The DrawListBuilder fills it from
// the scene without any GPU; the GPU side only submits it. Every vector keeps its storage from
// frame to frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Material;
class PropertyBlock;

struct ViewData {
    bool valid = false;  // false: no camera, only the UI is drawn
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Camera::ClearFlags clearFlags = Camera::ClearFlags::Color;
};

struct LightData {
    bool valid = false;                 // false: a default light from above, no shadows
    Vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
    Vec3 color{1.0f};                   // colour times intensity
    Vec3 ambient{0.3f};
    bool shadows = false;
    float shadowStrength = 0.0f;
    float shadowBias = 0.002f;
    float shadowTexel = 0.0f;  // world size of one shadow-map texel
    Mat4 shadowViewProjection{1.0f};
};

// One instanced draw (or a single renderer with its property block) of one mesh.
struct MeshBatch {
    uint32_t mesh = 0;  // index into the builder's mesh table
    const Material* material = nullptr;
    const PropertyBlock* block = nullptr;  // null for shared batches
    bool receiveShadows = true;
    uint32_t firstInstance = 0;  // into FrameDrawLists::instances: drawn in the main view
    uint32_t instanceCount = 0;
    uint32_t firstCaster = 0;  // into instances: drawn into the shadow map
    uint32_t casterCount = 0;
    float viewDepth = 0.0f;  // transparent draws: distance along the view, for sorting
};

// Vertex of text, trails and particles: position, texture coordinate, colour.
struct DynamicVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

// Vertex of the screen-space UI. `local` is the pixel offset from the rect's centre and `half`
// the rect's half size, from which the shader cuts rounded corners, circles and fills.
struct UIVertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
    Vec2 local;
    Vec2 half;
    // x corner radius, y shape (0 plain, 1 rounded, 2 circle, 3 text), z fill method, w fill amount.
    Vec4 params;
};

struct UIBatch {
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    const std::string* texture = nullptr;  // null: flat colour; font atlas when text
    bool text = false;
    bool hasClip = false;
    Vec4 clip{0.0f};  // min x, min y, max x, max y in pixels
};

struct FrameDrawLists {
    ViewData view;
    LightData light;
    Vec2 framebufferSize{0.0f};

    std::vector<Mat4> instances;
    std::vector<MeshBatch> opaque;       // shared batches first, then single renderers
    std::vector<MeshBatch> transparent;  // far to near

    std::vector<DynamicVertex> text;          // triangles, SDF glyphs
    std::vector<DynamicVertex> trails;        // triangles, alpha blended
    std::vector<DynamicVertex> trailsAdd;     // triangles, additive
    std::vector<DynamicVertex> particles;     // triangles, alpha blended
    std::vector<DynamicVertex> particlesAdd;  // triangles, additive

    std::vector<UIVertex> ui;
    std::vector<UIBatch> uiBatches;

    // What submitting this frame costs in draw calls (shadow pass included).
    uint32_t drawCalls = 0;
    uint32_t instanceTotal = 0;

    void Clear() {
        view = ViewData{};
        light = LightData{};
        instances.clear();
        opaque.clear();
        transparent.clear();
        text.clear();
        trails.clear();
        trailsAdd.clear();
        particles.clear();
        particlesAdd.clear();
        ui.clear();
        uiBatches.clear();
        drawCalls = 0;
        instanceTotal = 0;
    }
};

}  // namespace engine
