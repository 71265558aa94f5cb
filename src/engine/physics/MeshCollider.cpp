/*
 * Holds a local-space triangle list, or a bare point cloud, and turns it into a Bullet shape for
 * physics and into world-space triangles for navigation. The mesh comes from a named shape, from
 * SetMesh or from scene fields; the stored shape name is empty while the mesh is a custom one.
 * BuildShape copies the scaled mesh into the holder and picks a convex hull or a triangle mesh,
 * whereas AppendWorldTriangles works from the unscaled mesh and lets the object's matrix scale it.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeHolder.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>

namespace engine {

namespace {

// Convex hulls keep a thin skin so that resting debris sits on what it touches, not in it.
constexpr float kHullMargin = 0.01f;

// Appends the convex hull of the points as triangles with outward fronts. Fewer than four points
// cannot enclose a volume, so they add nothing.
void AppendHullTriangles(const std::vector<Vec3>& points, std::vector<Vec3>& vertices,
                         std::vector<int>& indices) {
    if (points.size() < 4) return;
    btConvexHullComputer hull;
    // The two zeros are the shrink settings: the hull passes through the outermost points instead
    // of being pulled inward.
    hull.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0.0f, 0.0f);
    // The hull numbers its vertices from 0, so its indices are shifted past those already in the
    // caller's list.
    const int base = static_cast<int>(vertices.size());
    Vec3 centroid(0.0f);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& v = hull.vertices[i];
        vertices.emplace_back(v.x(), v.y(), v.z());
        centroid += vertices.back();
    }
    if (hull.vertices.size() == 0) return;
    centroid /= static_cast<float>(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const int a = first->getSourceVertex();
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        // Splits each face into a fan around its first vertex, ending at the edge that leads back
        // to it: a face a, b, c, d gives (a, b, c) and (a, c, d).
        while (e->getTargetVertex() != a) {
            int tri[3] = {a, e->getSourceVertex(), e->getTargetVertex()};
            const Vec3 p0 = vertices[static_cast<size_t>(base + tri[0])];
            const Vec3 n = glm::cross(vertices[static_cast<size_t>(base + tri[1])] - p0,
                                      vertices[static_cast<size_t>(base + tri[2])] - p0);
            // The centroid lies inside the hull, so p0 - centroid points outward; a normal against
            // it means the triangle faces inward, and swapping two corners turns it round.
            if (glm::dot(n, p0 - centroid) < 0.0f) std::swap(tri[1], tri[2]);
            for (int k : tri)
                indices.push_back(base + k);
            e = e->getNextEdgeOfFace();
        }
    }
}
}  // namespace

MeshCollider::MeshCollider() {
    MakeNamedShape(m_shapeName, m_shapeSize, m_vertices, m_indices);
}

// Replaces both lists on success and leaves them untouched for an unknown name. Read relies on
// that when it passes the members directly.
bool MeshCollider::MakeNamedShape(const std::string& name, const Vec3& size, std::vector<Vec3>& vertices,
                                  std::vector<int>& indices) {
    const Vec3 h = size * 0.5f;
    if (name == "cube") {
        // AppendBoxTriangles adds to what is there, so the lists must be emptied first for the
        // cube's indices to start at 0.
        vertices.clear();
        indices.clear();
        AppendBoxTriangles(Vec3(0.0f), size, vertices, indices);
        return true;
    }
    if (name == "plane") {
        // Wound so that (b-a)x(c-a) points to +Y. The shape is flat, so size.y has no effect.
        vertices = {{-h.x, 0.0f, -h.z}, {-h.x, 0.0f, h.z}, {h.x, 0.0f, h.z}, {h.x, 0.0f, -h.z}};
        indices = {0, 1, 2, 0, 2, 3};
        return true;
    }
    if (name == "ramp") {
        // Bottom front edge 0-1, bottom back edge 2-3, top back edge 4-5.
        vertices = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z},
                    {h.x, -h.y, h.z},   {-h.x, h.y, h.z},  {h.x, h.y, h.z}};
        indices = {0, 5, 1, 0, 4, 5,   // slope
                   0, 1, 3, 0, 3, 2,   // bottom
                   2, 3, 5, 2, 5, 4,   // back
                   0, 2, 4, 1, 5, 3};  // sides
        return true;
    }
    return false;
}

void MeshCollider::SetConvex(bool convex) {
    m_convex = convex;
    ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    // An empty name marks a custom mesh; if it stayed "cube", a later Read would regenerate the
    // cube over these vertices.
    m_shapeName.clear();
    UseDefaultShapeIfEmpty();
    ShapeChanged();
}

bool MeshCollider::SetShape(const std::string& name, const Vec3& size) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    if (!MakeNamedShape(name, size, vertices, indices)) return false;
    m_shapeName = name;
    m_shapeSize = size;
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    ShapeChanged();
    return true;
}

// Keeps the collider from having no geometry: without vertices, the cube of the current shape size
// replaces both lists, including any indices given.
void MeshCollider::UseDefaultShapeIfEmpty() {
    if (!m_vertices.empty()) return;
    m_shapeName = "cube";
    MakeNamedShape(m_shapeName, m_shapeSize, m_vertices, m_indices);
}

void MeshCollider::Read(const Fields& fields) {
    Collider::Read(fields);
    // Read ahead of the vertices, because it decides below whether a list without indices means
    // hull points or consecutive triangles.
    fields.Get("convex", m_convex);
    fields.Get("size", m_shapeSize);
    if (m_shapeSize.x < 0.0f || m_shapeSize.y < 0.0f || m_shapeSize.z < 0.0f) {
        fields.Error("size", "a shape size cannot be negative");
        m_shapeSize = Vec3(1.0f);
    }

    std::vector<float> coords;
    std::vector<float> rawIndices;
    const bool hasVertices = fields.Get("vertices", coords);
    const bool hasIndices = fields.Get("indices", rawIndices);
    if (hasVertices) {
        if (coords.size() % 3 != 0 || coords.empty()) {
            fields.Error("vertices", "expected x, y, z for every vertex");
        } else {
            // The new mesh is put together in local lists and moved into the members only once
            // every check has passed, so a bad field leaves the earlier mesh whole.
            std::vector<Vec3> vertices;
            for (size_t i = 0; i + 2 < coords.size(); i += 3)
                vertices.emplace_back(coords[i], coords[i + 1], coords[i + 2]);
            std::vector<int> indices;
            bool good = true;
            if (hasIndices) {
                if (rawIndices.size() % 3 != 0) {
                    fields.Error("indices", "expected three indices per triangle");
                    good = false;
                }
                for (size_t i = 0; good && i < rawIndices.size(); ++i) {
                    const float v = rawIndices[i];
                    // Indices arrive as floats, so each must be whole and in range: with 8
                    // vertices, 7 passes while 7.5, -1 and 8 are refused.
                    if (v != std::floor(v) || v < 0.0f || v >= static_cast<float>(vertices.size())) {
                        fields.Error("indices", "index " + std::to_string(i) + " does not name a vertex");
                        good = false;
                    }
                    indices.push_back(static_cast<int>(v));
                }
            } else if (!m_convex && vertices.size() % 3 != 0) {
                fields.Error("vertices", "a triangle mesh without indices needs three vertices per triangle");
                good = false;
            } else if (!m_convex) {
                // Nine coordinates make three vertices and the indices 0, 1, 2. With "convex" true
                // the index list stays empty, which later selects the hull path in
                // AppendWorldTriangles.
                for (size_t i = 0; i < vertices.size(); ++i)
                    indices.push_back(static_cast<int>(i));
            }
            if (good) {
                m_vertices = std::move(vertices);
                m_indices = std::move(indices);
                m_shapeName.clear();
            }
        }
    } else if (hasIndices) {
        fields.Error("indices", "indices need \"vertices\"");
    }

    std::string name;
    if (fields.Get("shape", name)) {
        if (hasVertices) {
            fields.Error("shape", "give either \"vertices\" or \"shape\", not both");
        } else if (!MakeNamedShape(name, m_shapeSize, m_vertices, m_indices)) {
            fields.Error("shape", "unknown shape '" + name + "' (known: cube, plane, ramp)");
        } else {
            m_shapeName = name;
        }
    }
    // The constructor's cube was made at size 1, so it is generated again here for a "size" given
    // without a "shape" to take effect. Accepted vertices have cleared the name and are not
    // overwritten.
    if (m_vertices.empty() || m_shapeName == "cube") {
        m_shapeName = "cube";
        MakeNamedShape(m_shapeName, m_shapeSize, m_vertices, m_indices);
    }
}

void MeshCollider::BuildShape(const Vec3& scale, physics::ShapeHolder& out) const {
    out.Reset();
    if (m_vertices.empty()) {
        // Only reachable from code that cleared the mesh: keep a valid shape all the same.
        out.shape =
            std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f) * physics::ToBt(m_shapeSize * scale));
        return;
    }
    // Scale is baked into the holder's copy of the vertices, so the Bullet shape itself needs no
    // scaling.
    out.vertices.reserve(m_vertices.size() * 3);
    for (const Vec3& v : m_vertices) {
        const Vec3 s = v * scale;
        out.vertices.insert(out.vertices.end(), {s.x, s.y, s.z});
    }
    // Fewer than three indices cannot form a triangle, so such a mesh becomes a hull even when it
    // is not marked convex.
    if (m_convex || m_indices.size() < 3) {
        auto hull = std::make_unique<btConvexHullShape>(
            out.vertices.data(), static_cast<int>(m_vertices.size()), static_cast<int>(3 * sizeof(float)));
        hull->setMargin(kHullMargin);
        out.shape = std::move(hull);
        return;
    }
    // Bullet's vertex array keeps pointers to these lists without copying them, and the shape in
    // turn points to the array. The holder therefore owns all of them, and the lists must not be
    // resized while the shape lives.
    out.indices = m_indices;
    out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m_vertices.size()), out.vertices.data(), static_cast<int>(3 * sizeof(float)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true);
}

void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const size_t first = vertices.size();
    // A convex mesh that has indices contributes its own triangles; the hull is computed only for
    // a bare point cloud, which has no surface yet.
    if (m_convex && m_indices.empty()) {
        AppendHullTriangles(m_vertices, vertices, indices);
    } else {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), m_vertices.begin(), m_vertices.end());
        for (int i : m_indices)
            indices.push_back(base + i);
    }
    // Only the vertices from first onward are moved, since earlier ones belong to other colliders.
    // The centre is added before the matrix so that it scales and turns with the object: centre y
    // 1 and vertex y 0.5 at scale 2 end up 3 above the origin.
    const Mat4& m = GetTransform().LocalToWorld();
    for (size_t i = first; i < vertices.size(); ++i)
        vertices[i] = Vec3(m * Vec4(Center() + vertices[i], 1.0f));
}

}  // namespace engine
