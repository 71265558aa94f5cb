/*
 * Turns a MeshDesc into vertices, indices and bounds in plain memory. BuildMesh raises sizes to a
 * small minimum and clamps segment counts, then calls the generator for the shape, or
 * Builder::Face for the plane and the quad; the generators divide by segment counts on the
 * strength of those limits. Their triangles all pass through Builder::Triangle, which settles the
 * winding and drops degenerate ones. Bounds are measured from the finished vertices, so generators
 * need not report extents. Name lookup in both directions shares one table.
 */
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

struct NamedShape {
    std::string_view name;
    MeshShape shape;
};
// Serves both lookups below. A shape missing here could not be found by name and MeshShapeName
// would report it as "cube"; the array size has to grow with the list.
constexpr std::array<NamedShape, 9> kShapes{{{"cube", MeshShape::Cube},
                                             {"sphere", MeshShape::Sphere},
                                             {"capsule", MeshShape::Capsule},
                                             {"cylinder", MeshShape::Cylinder},
                                             {"cone", MeshShape::Cone},
                                             {"ring", MeshShape::Ring},
                                             {"plane", MeshShape::Plane},
                                             {"rounded_box", MeshShape::RoundedBox},
                                             {"quad", MeshShape::Quad}}};

// Appends geometry to a MeshData it refers to but does not own, so the mesh has to outlive the
// builder. Indices are absolute positions in the vertex list, which lets one mesh be made of
// several grids, faces and discs.
class Builder {
public:
    explicit Builder(MeshData& mesh) : m_mesh(mesh) {}

    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        m_mesh.vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(m_mesh.vertices.size() - 1);
    }
    // Orders the corners so the triangle faces the way its vertex normals point; generators
    // then only have to get positions and normals right. Zero-area triangles (at poles) are
    // dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = m_mesh.vertices;
        const Vec3 e1 = v[b].position - v[a].position;
        const Vec3 e2 = v[c].position - v[a].position;
        const Vec3 n = glm::cross(e1, e2);
        // dot(n, n) equals scale times the squared sine of the angle between the edges, so the
        // limit below rejects sines up to about 1e-6 whatever the mesh's size; a fixed area limit
        // would also drop good triangles of tiny meshes. The margin matters at a sphere's lower
        // pole, where sin(kPi) in float is around 1e-7 in size instead of zero and the pole's
        // vertices do not quite coincide.
        const float scale = glm::dot(e1, e1) * glm::dot(e2, e2);
        if (glm::dot(n, n) <= 1e-12f * scale || scale == 0.0f) return;
        if (glm::dot(n, v[a].normal + v[b].normal + v[c].normal) < 0.0f) std::swap(b, c);
        m_mesh.indices.insert(m_mesh.indices.end(), {a, b, c});
    }
    // The corners must run around the outline, as a-c is the shared diagonal. At a pole one half
    // collapses and is dropped while the other stays.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A (columns + 1) x (rows + 1) grid of a parametric surface, u and v in [0, 1].
    void Grid(int columns, int rows, const std::function<void(float u, float v, Vec3& p, Vec3& n)>& surface) {
        const uint32_t first = static_cast<uint32_t>(m_mesh.vertices.size());
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i) {
                const float u = static_cast<float>(i) / columns;
                const float v = static_cast<float>(j) / rows;
                Vec3 p, n;
                surface(u, v, p, n);
                Vertex(p, n, Vec2(u, v));
            }
        }
        const uint32_t stride = static_cast<uint32_t>(columns + 1);
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const uint32_t a = first + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
                Quad(a, a + 1, a + 1 + stride, a + stride);
            }
        }
    }
    // A flat rectangle centred at `center`, spanning +-halfU along `u` and +-halfV along `v`.
    void Face(const Vec3& center, const Vec3& u, const Vec3& v, const Vec3& normal) {
        const uint32_t a = Vertex(center - u - v, normal, {0, 0});
        const uint32_t b = Vertex(center + u - v, normal, {1, 0});
        const uint32_t c = Vertex(center + u + v, normal, {1, 1});
        const uint32_t d = Vertex(center - u + v, normal, {0, 1});
        Quad(a, b, c, d);
    }
    // A flat disc cap at height y, facing up or down.
    void Disc(float y, float radius, int segments, bool up) {
        const Vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
        const uint32_t center = Vertex(Vec3(0, y, 0), n, {0.5f, 0.5f});
        // The rim has segments + 1 vertices, the last on top of the first, so the loop below needs
        // no wrap-around index. A side wall does not share them, because its normals point
        // outwards and the edge has to stay sharp.
        const uint32_t first = static_cast<uint32_t>(m_mesh.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * i / segments;
            const Vec3 d(std::sin(a), 0.0f, std::cos(a));
            Vertex(Vec3(d.x * radius, y, d.z * radius), n, Vec2(0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z));
        }
        for (int i = 0; i < segments; ++i)
            Triangle(center, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
    }

private:
    MeshData& m_mesh;
};

// Six faces of four vertices give 24 vertices and 12 triangles; corners are not shared because the
// three faces meeting there need different normals.
void BuildCube(Builder& b, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    b.Face({h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
    b.Face({-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
    b.Face({0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
    b.Face({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
    b.Face({0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    b.Face({0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
}

// Latitude-longitude sphere; for a capsule the two halves are pulled apart by `stretch`, and
// the seam rows at the equator form the straight middle.
void BuildSphere(Builder& b, float radius, int segments, float stretch) {
    const int rows = std::max(2, segments / 2);
    const int half = (rows + 1) / 2;
    const bool capsule = stretch > 0.0f;
    const int totalRows = capsule ? half * 2 + 1 : rows;
    b.Grid(segments, totalRows, [&](float u, float v, Vec3& p, Vec3& n) {
        float theta;
        float offset = 0.0f;
        if (capsule) {
            // Grid passes the line number divided by totalRows as a float; rounding recovers it,
            // where truncation could land one line low.
            const int row = static_cast<int>(std::lround(v * totalRows));
            if (row <= half) {
                theta = 0.5f * kPi * row / half;
                offset = stretch;
            } else {
                theta = 0.5f * kPi + 0.5f * kPi * (row - half - 1) / half;
                offset = -stretch;
            }
        } else {
            theta = kPi * v;
        }
        const float phi = 2.0f * kPi * u;
        n = Vec3(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
        // The offset moves the position alone, so each half keeps the normals of its own sphere.
        p = n * radius + Vec3(0.0f, offset, 0.0f);
    });
}

void BuildCylinder(Builder& b, float radius, float height, int segments) {
    const float h = height * 0.5f;
    b.Grid(segments, 1, [&](float u, float v, Vec3& p, Vec3& n) {
        const float phi = 2.0f * kPi * u;
        n = Vec3(std::sin(phi), 0.0f, std::cos(phi));
        p = n * radius + Vec3(0.0f, -h + v * height, 0.0f);
    });
    b.Disc(h, radius, segments, true);
    b.Disc(-h, radius, segments, false);
}

void BuildCone(Builder& b, float radius, float height, int segments) {
    const float h = height * 0.5f;
    b.Grid(segments, 1, [&](float u, float v, Vec3& p, Vec3& n) {
        const float phi = 2.0f * kPi * u;
        const Vec3 d(std::sin(phi), 0.0f, std::cos(phi));
        // The wall moves inwards by radius over a rise of height, so its normal is height outwards
        // and radius up, scaled to unit length: radius 0.5 and height 1 give about 0.894 and
        // 0.447. It does not depend on v.
        n = glm::normalize(Vec3(d.x * height, radius, d.z * height));
        // The tip row keeps a tiny radius so its triangles keep their area and their normals.
        const float r = radius * std::max(1.0f - v, 1e-3f);
        p = d * r + Vec3(0.0f, -h + v * height, 0.0f);
    });
    b.Disc(-h, radius, segments, false);
}

// An inner radius of 0 puts the whole first row on the centre; Triangle then drops one half of
// each quad and the ring becomes a full disc.
void BuildRing(Builder& b, float inner, float outer, int segments) {
    b.Grid(segments, 1, [&](float u, float v, Vec3& p, Vec3& n) {
        const float a = 2.0f * kPi * u;  // clockwise from +Z seen from above: +Z, then +X
        const Vec3 d(std::sin(a), 0.0f, std::cos(a));
        p = d * (inner + (outer - inner) * v);
        n = Vec3(0.0f, 1.0f, 0.0f);
    });
}

void BuildRoundedBox(Builder& b, const Vec3& size, float cornerRadius, int segments) {
    const Vec3 h = size * 0.5f;
    // A radius above the smallest half size would make inner negative and reverse the bounds of
    // the clamp below. At the limit inner is 0 on that axis, the flat strip has no width and
    // Triangle drops it.
    const float r = std::min(cornerRadius, std::min(h.x, std::min(h.y, h.z)));
    if (r <= 1e-4f) return BuildCube(b, size);
    const Vec3 inner = h - Vec3(r);
    // Offsets beyond the flat part, spaced by angle so the rounded edge is even.
    auto coordinates = [&](float innerHalf) {
        std::vector<float> c;
        for (int k = segments; k >= 1; --k)
            c.push_back(-(innerHalf + r * std::tan(0.25f * kPi * k / segments)));
        c.push_back(-innerHalf);
        c.push_back(innerHalf);
        for (int k = 1; k <= segments; ++k)
            c.push_back(innerHalf + r * std::tan(0.25f * kPi * k / segments));
        return c;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int ua = (axis + 1) % 3;
        const int va = (axis + 2) % 3;
        const std::vector<float> cu = coordinates(inner[ua]);
        const std::vector<float> cv = coordinates(inner[va]);
        for (float sign : {1.0f, -1.0f}) {
            const int columns = static_cast<int>(cu.size()) - 1;
            const int rows = static_cast<int>(cv.size()) - 1;
            b.Grid(columns, rows, [&](float u, float v, Vec3& p, Vec3& n) {
                Vec3 onFace(0.0f);
                onFace[axis] = sign * h[axis];
                onFace[ua] = cu[static_cast<size_t>(std::lround(u * columns))];
                onFace[va] = cv[static_cast<size_t>(std::lround(v * rows))];
                // q is the nearest point of the inner box and the surface lies r away from it.
                // Over the flat part that offset runs straight along the axis; near edges and
                // corners it tilts, which rounds them. Along the axis onFace lies about r outside
                // the inner box, so there is a length to normalize.
                const Vec3 q = glm::clamp(onFace, -inner, inner);
                n = glm::normalize(onFace - q);
                p = q + n * r;
            });
        }
    }
}

}  // namespace

// Matches the whole name, case included; on failure `out` keeps its value.
bool MeshShapeFromName(std::string_view name, MeshShape& out) {
    for (const auto& s : kShapes) {
        if (s.name == name) {
            out = s.shape;
            return true;
        }
    }
    return false;
}

std::string_view MeshShapeName(MeshShape shape) {
    for (const auto& s : kShapes)
        if (s.shape == shape) return s.name;
    return "cube";
}

MeshDesc MeshDesc::Of(MeshShape shape) {
    MeshDesc d;
    d.shape = shape;
    switch (shape) {
        case MeshShape::Capsule:
            d.height = 2.0f;
            break;
        case MeshShape::Ring:
            d.radius = 1.0f;
            d.segments = 64;
            break;
        case MeshShape::RoundedBox:
            d.segments = 4;
            break;
        default:
            break;
    }
    return d;
}

size_t MeshDesc::Hash() const {
    size_t h = static_cast<size_t>(shape) * 0x9E3779B97F4A7C15ull;
    // Mixes the raw bits of a float; h is shifted into each step, so swapping two values changes
    // the result. The defaulted operator== picks up a new field by itself, while the list below
    // has to be extended by hand, or descs that differ in that field alone would collide.
    auto mix = [&h](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h ^= bits + 0x9E3779B9u + (h << 6) + (h >> 2);
    };
    mix(size.x), mix(size.y), mix(size.z), mix(radius), mix(height), mix(innerRadius), mix(cornerRadius);
    h ^= static_cast<size_t>(segments) + (h << 6);
    return h;
}

MeshData BuildMesh(const MeshDesc& d) {
    MeshData mesh;
    Builder b(mesh);
    const float kMin = 1e-4f;
    const Vec3 size = glm::max(d.size, Vec3(kMin));
    const float radius = std::max(d.radius, kMin);
    const float height = std::max(d.height, kMin);
    switch (d.shape) {
        case MeshShape::Cube:
            BuildCube(b, size);
            break;
        case MeshShape::Sphere:
            BuildSphere(b, radius, std::clamp(d.segments, 4, 128), 0.0f);
            break;
        case MeshShape::Capsule: {
            // Height counts tip to tip, so the radius can be at most half of it. Radius 0.5 and
            // height 2 give a stretch of 0.5 and tips at +-1; height 0.6 cuts the radius to 0.3,
            // the stretch becomes 0 and BuildSphere makes a plain sphere.
            const float r = std::min(radius, height * 0.5f);
            BuildSphere(b, r, std::clamp(d.segments, 4, 128), height * 0.5f - r);
            break;
        }
        case MeshShape::Cylinder:
            BuildCylinder(b, radius, height, std::clamp(d.segments, 3, 128));
            break;
        case MeshShape::Cone:
            BuildCone(b, radius, height, std::clamp(d.segments, 3, 128));
            break;
        case MeshShape::Ring:
            // radius is at least kMin here, so the upper bound is not below 0, as std::clamp
            // requires.
            BuildRing(b, std::clamp(d.innerRadius, 0.0f, radius - kMin), radius,
                      std::clamp(d.segments, 3, 256));
            break;
        case MeshShape::Plane:
            b.Face(Vec3(0.0f), {size.x * 0.5f, 0, 0}, {0, 0, size.z * 0.5f}, {0, 1, 0});
            break;
        case MeshShape::RoundedBox:
            BuildRoundedBox(b, size, std::max(d.cornerRadius, 0.0f), std::clamp(d.segments, 1, 16));
            break;
        case MeshShape::Quad:
            b.Face(Vec3(0.0f), {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, {0, 0, -1});
            break;
    }
    if (!mesh.vertices.empty()) {
        mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
        for (const auto& v : mesh.vertices) {
            mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
            mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
        }
        mesh.boundsCenter = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
        // Needs a second pass because the centre is known only after the first. Measuring to
        // vertices instead of box corners keeps round shapes tight: a sphere of radius 0.5 gets
        // about 0.5, not 0.87.
        for (const auto& v : mesh.vertices)
            mesh.boundsRadius = std::max(mesh.boundsRadius, glm::length(v.position - mesh.boundsCenter));
    }
    return mesh;
}

}  // namespace engine
