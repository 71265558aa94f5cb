// Meshes made from a shape name and a few sizes, so scenes and prefabs describe their looks
// without model files: "cube", "sphere", "capsule", "cylinder", "cone", "ring", "plane",
// "rounded_box", "quad". Pure data, no GPU state.
//
// Shapes and their parameters (defaults in brackets), all centred on the origin:
//   cube        size [1,1,1]
//   sphere      radius [0.5], segments [24]
//   capsule     radius [0.5], height [2] (tip to tip, along Y), segments [24]
//   cylinder    radius [0.5], height [1] (along Y), segments [24]
//   cone        radius [0.5], height [1]: base at -height/2, tip at +height/2
//   ring        radius [1] (outer), innerRadius [0.8], segments [64]: flat in the XZ plane,
//               facing up; uv.x runs clockwise (seen from above) from +Z, uv.y from in to out
//   plane       size [1,_,1]: in the XZ plane, facing up
//   rounded_box size [1,1,1], cornerRadius [0.1], segments [4] per rounded edge
//   quad        size [1,1,_]: in the XY plane, facing -Z (toward a camera that looks along +Z)
//
// Triangles wind so that cross(b - a, c - a) points out of the surface; with the view's Z
// mirror that is clockwise on screen, which the renderer treats as front facing.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class MeshShape : uint8_t { Cube, Sphere, Capsule, Cylinder, Cone, Ring, Plane, RoundedBox, Quad };

bool MeshShapeFromName(std::string_view name, MeshShape& out);
std::string_view MeshShapeName(MeshShape shape);

struct MeshDesc {
    MeshShape shape = MeshShape::Cube;
    Vec3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    float innerRadius = 0.8f;
    float cornerRadius = 0.1f;
    int segments = 24;

    // The defaults of a shape (see above).
    static MeshDesc Of(MeshShape shape);
    bool operator==(const MeshDesc& o) const = default;
    size_t Hash() const;
};

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    // A sphere around the bounds' centre that holds every vertex, for view culling.
    Vec3 boundsCenter{0.0f};
    float boundsRadius = 0.0f;
};

// Segment counts are clamped to sane ranges and sizes to small positive values, so any desc
// gives a valid mesh.
MeshData BuildMesh(const MeshDesc& desc);

}  // namespace engine
