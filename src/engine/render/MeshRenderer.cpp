/*
 * Holds what is needed to draw one mesh: its description, material, overrides and an optional spin
 * that exists only in the drawn matrix. Reading from a file settles the mesh first and then the
 * material, which is found by name or built from an inline object and shared through the library
 * service when there is one.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/MaterialLibrary.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

Mat4 MeshRenderer::DrawnMatrix(double now) const {
    const Transform& t = GetTransform();
    if (!m_spinning) return t.LocalToWorld();
    // Whole turns dropped first, so that long runs keep their precision.
    const double degrees = std::fmod(static_cast<double>(m_spinSpeed) * (now - m_spinSince), 360.0);
    const Vec3 pivot = t.Parent() ? t.Parent()->Position() : t.Position();
    // Reduced to under one turn before the cast to float: 90 degrees per second for 10 seconds is
    // 900, which leaves 180.
    Mat4 turn = glm::rotate(Mat4(1.0f), glm::radians(static_cast<float>(degrees)), math::kUp);
    // Translation of pivot minus rotated pivot keeps the pivot in place. With the pivot at (2, 0,
    // 0) and a half turn, the rotated pivot is (-2, 0, 0), the translation (4, 0, 0), and the
    // pivot maps back to (2, 0, 0).
    turn[3] = Vec4(pivot - Vec3(turn * Vec4(pivot, 0.0f)), 1.0f);
    // Multiplied from the left, so the turn happens in world space after the object's own
    // transform.
    return turn * t.LocalToWorld();
}

MeshRenderer::MeshRenderer() : RenderComponent(Kind::Mesh) {
    SetTickMask(kTickNone);
}

void MeshRenderer::SetMesh(const MeshDesc& mesh) {
    m_mesh = mesh;
    // The cached table place and batch belong to the old mesh, so they are dropped.
    m_slot = {};
}

void MeshRenderer::SetPropertyBlock(const PropertyBlock& block) {
    m_block = block;
}

void ReadMeshDesc(const Fields& f, MeshDesc& desc) {
    std::string name;
    if (f.Get("mesh", name)) {
        MeshShape shape;
        if (MeshShapeFromName(name, shape)) {
            // Replaces the whole description, so it must come before the size fields or it would
            // wipe them.
            desc = MeshDesc::Of(shape);
        } else {
            f.Error("mesh", "unknown mesh \"" + name +
                                "\" (cube, sphere, capsule, cylinder, cone, ring, plane, rounded_box, quad)");
        }
    }
    f.Get("size", desc.size);
    f.Get("radius", desc.radius);
    f.Get("height", desc.height);
    f.Get("innerRadius", desc.innerRadius);
    f.Get("cornerRadius", desc.cornerRadius);
    f.Get("segments", desc.segments);
}

void MeshRenderer::Read(const Fields& f) {
    // Starts from the present mesh, so fields absent from the file keep their values.
    MeshDesc desc = m_mesh;
    ReadMeshDesc(f, desc);
    SetMesh(desc);
    f.Get("castShadows", m_castShadows);
    f.Get("receiveShadows", m_receiveShadows);

    const nlohmann::json* it = f.Find("material");
    if (it == nullptr) return;
    MaterialLibrary* library = GetEngine().GetService<MaterialLibrary>();
    if (it->is_string()) {
        const std::string name = it->get<std::string>();
        m_material = library ? library->Get(name) : nullptr;
        if (!m_material) {
            // Kept under its name so a library loaded later (or the game's tables) can still be
            // matched by name; drawn white until then.
            m_material = library ? library->GetOrCreate(name) : std::make_shared<Material>(name);
            if (library) f.Error("material", "no material named \"" + name + "\"; a white one stands in");
        }
    } else if (it->is_object()) {
        // Equal inline objects (every copy of one prefab) share a material so they batch.
        const std::string key = "inline:" + it->dump();
        // nlohmann::json sorts object keys, so field order does not change the key; 1 and 1.0 do
        // give different keys.
        std::shared_ptr<Material> shared = library ? library->Get(key) : nullptr;
        if (!shared) {
            shared = std::make_shared<Material>(key);
            shared->Read(f.Child("material"));
            // Add files it under its own name, which is the key looked up above.
            if (library) library->Add(shared);
        }
        m_material = std::move(shared);
    } else {
        f.Error("material", "expected a material name or a material object");
    }
}

}  // namespace engine
