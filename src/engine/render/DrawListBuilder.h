// Turns the scene into a frame's draw lists (DrawList.h) without touching the GPU, so the
// work can be measured and tested headless. One walk over every loaded scene and the
// persistent scene gathers cameras, the light and everything drawn, skipping inactive objects
// and disabled components; renderers sharing a mesh and a material become one instanced
// batch; renderers with a property block, or a transparent material, are drawn one by one.
// Everything the builder keeps (batches, the mesh table, scratch lists) is reused from frame
// to frame, so a steady frame allocates nothing.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/text/Font.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Engine;
class Font;
class GameObject;
class Light;
class Material;
class MeshRenderer;
class ParticleEffect;
class Scene;
class TextMesh;
class TrailRenderer;
class UIDrawList;

class DrawListBuilder {
public:
    // A culling plane: a x + b y + c z + d >= 0 inside, with (a, b, c) of unit length.
    struct Plane {
        float a, b, c, d;
    };

    explicit DrawListBuilder(const Font& font);
    ~DrawListBuilder();

    // Size of the shadow map, for snapping the shadow view to whole texels (less shimmer).
    void SetShadowMapSize(int texels) { m_shadowMapSize = texels; }

    // `ui` may be null. Main camera: flagged `main`, else tagged "MainCamera", else the first
    // camera that is not the UI camera. The builder also tells every live camera the
    // framebuffer size, so their screen-point maths matches the image.
    void Build(Engine& engine, Vec2 framebufferSize, const UIDrawList* ui, FrameDrawLists& out);

    // Meshes met so far; an index never changes, so the GPU side uploads only new ones.
    const std::vector<MeshData>& Meshes() const { return m_meshes; }
    // The camera the last Build drew from (null when none).
    const Camera* MainCamera() const { return m_mainCamera; }

private:
    struct Batch {
        uint32_t mesh = 0;
        const Material* material = nullptr;
        bool receiveShadows = true;
        std::vector<Mat4> visible;
        std::vector<Mat4> casters;
        uint64_t lastFrame = 0;     // the frame it was last drawn in
        uint64_t countedFrame = 0;  // the frame `members` counts the renderers of
        uint32_t members = 0;
    };
    struct Single {
        uint32_t mesh;
        const Material* material;
        const PropertyBlock* block;
        bool receiveShadows;
        bool visible;
        bool caster;
        bool transparent;
        float depth;
        Mat4 matrix;
    };
    struct DescHash {
        size_t operator()(const MeshDesc& d) const { return d.Hash(); }
    };

    void Walk(const GameObject& object);
    void SetUpView(Vec2 framebufferSize, FrameDrawLists& out);
    void SetUpLight(FrameDrawLists& out);
    uint32_t MeshIndexOf(const MeshRenderer& renderer);
    void CollectMeshes(FrameDrawLists& out);
    void EmitBatches(FrameDrawLists& out);
    void BuildText(FrameDrawLists& out);
    void BuildTrails(FrameDrawLists& out);
    void BuildParticles(FrameDrawLists& out);
    void BuildUI(const UIDrawList& ui, FrameDrawLists& out);
    void CountDrawCalls(FrameDrawLists& out) const;

    const Font& m_font;
    int m_shadowMapSize = 1024;
    uint64_t m_frame = 0;
    double m_now = 0.0;  // scaled time of the frame, for drawn spins
    std::shared_ptr<Material> m_fallbackMaterial;
    const Material* m_defaultMaterial = nullptr;

    // Gathered by the walk.
    std::vector<Scene*> m_scenes;
    std::vector<Camera*> m_cameras;
    std::vector<const Light*> m_lights;
    std::vector<const MeshRenderer*> m_renderers;
    std::vector<const TrailRenderer*> m_trails;
    std::vector<const ParticleEffect*> m_particles;
    std::vector<const TextMesh*> m_texts;
    const Camera* m_mainCamera = nullptr;

    // View culling planes (a, b, c, d with unit normals) of the camera and of the shadow box.
    Plane m_viewPlanes[6];
    Plane m_shadowPlanes[6];
    bool m_haveShadowPlanes = false;

    std::vector<MeshData> m_meshes;
    std::unordered_map<MeshDesc, uint32_t, DescHash> m_meshIndex;
    std::vector<Batch> m_batches;
    std::unordered_map<uint64_t, uint32_t> m_batchIndex;
    std::vector<uint32_t> m_activeBatches;
    std::vector<uint32_t> m_countedBatches;  // the batches whose members this frame counted
    std::vector<Single> m_singles;
    std::vector<GlyphQuad> m_glyphs;
};

}  // namespace engine
