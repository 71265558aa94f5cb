// Draws a procedural mesh with a material. Renderers with the same mesh and material (and no
// property block) are drawn together in one instanced draw.
//
// File fields: "mesh" (a shape name, see ProceduralMesh.h) ["cube"], the shape's sizes "size",
// "radius", "height", "innerRadius", "cornerRadius", "segments"; "material": the name of a
// material of the MaterialLibrary, or an inline material object (same fields as a materials
// file entry; equal inline objects share one material); "castShadows" [true],
// "receiveShadows" [true].
#pragma once

#include "engine/render/Material.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RenderComponent.h"

#include <memory>

namespace engine {

class MeshRenderer : public RenderComponent {
public:
    MeshRenderer();

    const MeshDesc& Mesh() const { return m_mesh; }
    void SetMesh(const MeshDesc& mesh);

    // The shared material (null: the library's default is drawn).
    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }

    // Overrides of material properties for this renderer alone. An empty block removes the
    // override. A renderer with a block is drawn on its own, outside the instanced batches.
    void SetPropertyBlock(const PropertyBlock& block);
    void GetPropertyBlock(PropertyBlock& out) const { out = m_block; }
    bool HasPropertyBlock() const { return !m_block.Empty(); }
    const PropertyBlock& Block() const { return m_block; }

    bool CastShadows() const { return m_castShadows; }
    void SetCastShadows(bool on) { m_castShadows = on; }
    bool ReceiveShadows() const { return m_receiveShadows; }
    void SetReceiveShadows(bool on) { m_receiveShadows = on; }

    // A turn that is only drawn: the mesh is shown turned about the world up axis through its
    // parent's position (its own without a parent) by `degreesPerSecond` × (scaled time −
    // `since`), on top of its Transform, which stays as it is. Things that spin only for the eye
    // (a resting food) cost nothing per frame this way, and nothing at all where nothing draws.
    void SetDrawnSpin(float degreesPerSecond, double since) {
        m_spinning = true;
        m_spinSpeed = degreesPerSecond;
        m_spinSince = since;
    }
    void ClearDrawnSpin() { m_spinning = false; }
    bool HasDrawnSpin() const { return m_spinning; }
    // The drawn model matrix at scaled time `now`.
    Mat4 DrawnMatrix(double now) const;

    void Read(const Fields& fields) override;

    // The renderer's cache of where this mesh sits in its mesh table and which batch it last
    // joined (valid while the batch key is the same).
    struct MeshSlot {
        const void* owner = nullptr;
        uint32_t index = 0;
        uint64_t batchKey = ~0ull;
        uint32_t batch = 0;
    };
    MeshSlot& Slot() const { return m_slot; }

private:
    MeshDesc m_mesh = MeshDesc::Of(MeshShape::Cube);
    std::shared_ptr<Material> m_material;
    PropertyBlock m_block;
    bool m_castShadows = true;
    bool m_receiveShadows = true;
    mutable MeshSlot m_slot;
    bool m_spinning = false;
    float m_spinSpeed = 0.0f;
    double m_spinSince = 0.0;
};

// Reads the shape fields shared by every mesh-drawing component ("mesh", "size", ...).
void ReadMeshDesc(const Fields& fields, MeshDesc& desc);

}  // namespace engine
