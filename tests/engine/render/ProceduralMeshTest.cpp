/*
 * Builds meshes with engine::BuildMesh and checks the vertices, indices and bounds it returns. One
 * parameterised test applies the same geometric rules to nine shapes looked up by name. The plain
 * tests after it pin down what the size fields mean, how the ring is laid out, and what nonsense
 * sizes and unknown names give. They share no state, as each mesh starts from a fresh MeshDesc.
 */
#include "engine/render/ProceduralMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::MeshData;
using engine::MeshDesc;
using engine::MeshShape;
using engine::Vec3;

struct ShapeCase {
    const char* name;
    // False for the flat shapes: their normals are perpendicular to offsets within the surface, so
    // the dot product would be 0 and fail the strict check.
    bool closedConvex;  // every normal points away from the centre
};

class EveryShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(EveryShape, IsWellFormedAndWindsTheWayItsNormalsPoint) {
    MeshShape shape;
    ASSERT_TRUE(engine::MeshShapeFromName(GetParam().name, shape));
    EXPECT_EQ(engine::MeshShapeName(shape), GetParam().name);
    const MeshData m = engine::BuildMesh(MeshDesc::Of(shape));
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_GE(m.indices.size(), 6u);
    // ASSERT leaves the test on a bad index, because the triangle loop below uses these values to
    // index the vertices unchecked.
    for (uint32_t i : m.indices)
        ASSERT_LT(i, m.vertices.size());
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        EXPECT_LE(glm::length(v.position - m.boundsCenter), m.boundsRadius + 1e-4f);
        if (GetParam().closedConvex) {
            EXPECT_GT(glm::dot(v.normal, v.position - m.boundsCenter), 0.0f) << "inward normal";
        }
    }
    // The renderer culls by winding, so every triangle must face where its normals point.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        // The cross product of the two edges points to the side from which a, b, c run
        // counter-clockwise. Only its sign against the summed normals matters, so nothing is
        // normalised. A zero-area triangle gives 0 and fails as well.
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f)
            << "triangle " << t / 3 << " winds backwards";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape,
                         ::testing::Values(ShapeCase{"cube", true}, ShapeCase{"sphere", true},
                                           ShapeCase{"capsule", true}, ShapeCase{"cylinder", true},
                                           ShapeCase{"cone", true}, ShapeCase{"ring", false},
                                           ShapeCase{"plane", false}, ShapeCase{"rounded_box", true},
                                           ShapeCase{"quad", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProceduralMesh, SizesShapeTheBounds) {
    MeshDesc box = MeshDesc::Of(MeshShape::Cube);
    box.size = Vec3(2, 4, 6);
    const MeshData b = engine::BuildMesh(box);
    EXPECT_EQ(b.boundsMin, Vec3(-1, -2, -3));
    EXPECT_EQ(b.boundsMax, Vec3(1, 2, 3));

    MeshDesc capsule = MeshDesc::Of(MeshShape::Capsule);
    capsule.radius = 0.5f;
    // The height includes both caps: 3 gives y from -1.5 to 1.5, not 1.5 plus the radius.
    capsule.height = 3.0f;
    const MeshData c = engine::BuildMesh(capsule);
    EXPECT_NEAR(c.boundsMax.y, 1.5f, 1e-4f);
    EXPECT_NEAR(c.boundsMin.y, -1.5f, 1e-4f);
    EXPECT_NEAR(c.boundsMax.x, 0.5f, 1e-3f);

    MeshDesc rounded = MeshDesc::Of(MeshShape::RoundedBox);
    rounded.size = Vec3(2, 1, 1);
    // The radius is cut out of the size, so the extents stay 1 and 0.5. With a spherical corner
    // the farthest point is about 0.83 + 0.25 = 1.08 from the centre, under the limit of 1.22 -
    // 0.05 = 1.17.
    rounded.cornerRadius = 0.25f;
    const MeshData r = engine::BuildMesh(rounded);
    EXPECT_NEAR(r.boundsMax.x, 1.0f, 1e-4f);
    EXPECT_NEAR(r.boundsMax.y, 0.5f, 1e-4f);
    // A rounded corner stays inside the sharp box's corner.
    for (const auto& v : r.vertices)
        EXPECT_LT(glm::length(v.position), glm::length(Vec3(1, 0.5f, 0.5f)) - 0.05f);
}

TEST(ProceduralMesh, RingLiesFlatBetweenItsRadiiAndStartsAtForward) {
    MeshDesc d = MeshDesc::Of(MeshShape::Ring);
    d.radius = 2.0f;
    d.innerRadius = 1.5f;
    const MeshData m = engine::BuildMesh(d);
    for (const auto& v : m.vertices) {
        EXPECT_FLOAT_EQ(v.position.y, 0.0f);
        EXPECT_EQ(v.normal, Vec3(0, 1, 0));
        const float r = glm::length(v.position);
        EXPECT_GE(r, 1.5f - 1e-4f);
        EXPECT_LE(r, 2.0f + 1e-4f);
        // uv.x runs clockwise from +Z seen from above: a quarter turn is +X.
        if (std::abs(v.uv.x - 0.25f) < 1e-6f) {
            EXPECT_GT(v.position.x, 1.4f);
        }
        if (v.uv.x == 0.0f) {
            EXPECT_GT(v.position.z, 1.4f);
        }
    }
}

TEST(ProceduralMesh, DegenerateSizesStillGiveAMesh) {
    for (MeshShape s :
         {MeshShape::Cube, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Ring, MeshShape::RoundedBox}) {
        MeshDesc d = MeshDesc::Of(s);
        // Each value set here is out of range, and the inner radius exceeds the outer one. The
        // build must still emit triangles, and the finite checks catch a NaN from, say,
        // normalising a zero-length vector.
        d.size = Vec3(0);
        d.radius = -1.0f;
        d.height = 0.0f;
        d.segments = -5;
        d.innerRadius = 10.0f;
        const MeshData m = engine::BuildMesh(d);
        EXPECT_FALSE(m.indices.empty()) << engine::MeshShapeName(s);
        for (const auto& v : m.vertices)
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.normal.y));
    }
}

TEST(ProceduralMesh, UnknownShapeNamesAreRejected) {
    MeshShape s;
    EXPECT_FALSE(engine::MeshShapeFromName("teapot", s));
    // Lookup is case-sensitive: "cube" is accepted by the parameterised test, "Cube" is not.
    EXPECT_FALSE(engine::MeshShapeFromName("Cube", s));
}

}  // namespace
