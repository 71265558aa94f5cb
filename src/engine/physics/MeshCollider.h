// A collider made of triangles: a convex hull for small moving debris ("convex": true), or a
// triangle mesh for static ground. Dynamic rigid bodies need convex meshes (a triangle mesh on
// one is used as its convex hull, with a warning).
//
// Fields, besides the common collider fields:
//   "convex":   true for a convex hull (default false)
//   "vertices": [x0, y0, z0, x1, y1, z1, ...] in the object's local space
//   "indices":  [a0, b0, c0, a1, ...], three per triangle, front where (b-a)x(c-a) points
//   "shape":    instead of vertices, a named shape of "size" [x, y, z] around the centre:
//               "cube" (the default), "plane" (one upward face at the centre's height) or
//               "ramp" (a wedge whose slope rises along +Z from the bottom front edge to the
//               top back edge: it climbs size.y over size.z)
//   "size":     [x, y, z] of the named shape (default [1, 1, 1])
// Vertices without indices make a convex hull of the points (with "convex" false they are read
// as consecutive triangles).
#pragma once

#include "engine/physics/Collider.h"

#include <string>
#include <vector>

namespace engine {

class MeshCollider final : public Collider {
public:
    MeshCollider();  // a unit cube until told otherwise
    Kind ShapeKind() const override { return Kind::kMesh; }

    bool Convex() const { return m_convex; }
    void SetConvex(bool convex);
    // Replaces the mesh (local space). Indices may be empty: see the file fields above.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    // Uses a named shape ("cube", "plane", "ramp"); false (and nothing changes) for other names.
    bool SetShape(const std::string& name, const Vec3& size);

    // Local-space mesh as used for collisions (named shapes already expanded).
    const std::vector<Vec3>& Vertices() const { return m_vertices; }
    const std::vector<int>& Indices() const { return m_indices; }

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    void Read(const Fields& fields) override;
    void BuildShape(const Vec3& scale, physics::ShapeHolder& out) const override;

    // Names the procedural shapes know, for messages and tools.
    static bool MakeNamedShape(const std::string& name, const Vec3& size, std::vector<Vec3>& vertices,
                               std::vector<int>& indices);

private:
    void UseDefaultShapeIfEmpty();

    bool m_convex = false;
    std::vector<Vec3> m_vertices;
    std::vector<int> m_indices;
    std::string m_shapeName = "cube";
    Vec3 m_shapeSize{1.0f};
};

}  // namespace engine
