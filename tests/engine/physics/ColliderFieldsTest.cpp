/*
 * Builds objects from prefab text and checks that the physics components end up with the values
 * the text gives. The tests hand JSON to a shared loader that parses it and instantiates the
 * result in the fixture's engine, then look at component getters, at the world's counts, or at
 * where a downward ray lands. Malformed fields are judged by the captured log and by the object
 * still being created. Component registration has to come before any load, so the fixture's
 * constructor does it.
 */
#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vec3;
using physics_test::PhysicsFixture;

class ColliderFields : public PhysicsFixture {
protected:
    ColliderFields() { engine::RegisterPhysicsComponents(engine.Factory()); }

    // Returns null when the text does not parse. The name is what error messages quote as the
    // file, so tests on bad fields pass their own.
    GameObject* Load(const char* text, const char* name = "thing.prefab") {
        prefab = engine::Prefab::Parse(text, name);
        return prefab ? engine.Instantiate(*prefab) : nullptr;
    }
    // Holds the prefab of the latest Load; the next call replaces it and destroys the one before.
    std::unique_ptr<engine::Prefab> prefab;
};

TEST_F(ColliderFields, EveryPhysicsComponentReadsItsFields) {
    GameObject* o = Load(R"({
        "name": "Thing", "layer": "Brick", "position": [0, 2, 0],
        "components": [
            {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [2, 1, 3]},
            {"type": "SphereCollider", "radius": 0.75, "isTrigger": true},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.6, "enabled": false},
            {"type": "MeshCollider", "shape": "ramp", "size": [4, 2, 8]},
            {"type": "RigidBody", "mass": 3, "isKinematic": true, "useGravity": false, "drag": 0.5,
             "angularDrag": 1, "velocity": [1, 0, 0]}
        ]})");
    ASSERT_NE(o, nullptr);
    auto* box = o->GetComponent<engine::BoxCollider>();
    EXPECT_EQ(box->Size(), Vec3(2.0f, 1.0f, 3.0f));
    EXPECT_EQ(box->Center(), Vec3(0.0f, 0.5f, 0.0f));
    // The text gives the box no isTrigger, so this checks the default beside the sphere's explicit
    // true.
    EXPECT_FALSE(box->IsTrigger());
    auto* sphere = o->GetComponent<engine::SphereCollider>();
    EXPECT_FLOAT_EQ(sphere->Radius(), 0.75f);
    EXPECT_TRUE(sphere->IsTrigger());
    auto* capsule = o->GetComponent<engine::CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.3f);
    EXPECT_FLOAT_EQ(capsule->Height(), 1.6f);
    EXPECT_FALSE(capsule->InWorld());  // disabled in the file
    EXPECT_TRUE(box->InWorld());
    auto* ramp = o->GetComponent<engine::MeshCollider>();
    // A ramp is a wedge with 6 corners. Two triangular ends and three rectangular sides of two
    // triangles make 8 triangles, hence 24 indices.
    EXPECT_EQ(ramp->Vertices().size(), 6u);
    EXPECT_EQ(ramp->Indices().size(), 24u);
    auto* body = o->GetComponent<engine::RigidBody>();
    EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 1.0f);
    EXPECT_EQ(world.BodyCount(), 1);
    // Box, sphere and ramp are in the world; the disabled capsule is not.
    EXPECT_EQ(world.ColliderCount(), 3);
}

TEST_F(ColliderFields, ARampFromAFileIsSolidWhereItsSlopeIs) {
    Load(R"({"name": "Ramp", "layer": "Ground", "components": [
        {"type": "MeshCollider", "shape": "ramp", "size": [4, 2, 8]}]})");
    // The slope climbs 2 over 8 along +z, from y = -1 at z = -4 to y = 1 at z = 4.
    engine::RaycastHit hit;
    // The slope is 2 / 8 = 0.25 and crosses y = 0 at z = 0, so the hits are expected at -0.75, 0
    // and 0.75.
    for (float z : {-3.0f, 0.0f, 3.0f}) {
        ASSERT_TRUE(world.Raycast(Vec3(0.0f, 5.0f, z), Vec3(0.0f, -1.0f, 0.0f), 20.0f, Mask({"Ground"}), hit))
            << z;
        EXPECT_NEAR(hit.point.y, z * 0.25f, 1e-3f) << z;
    }
}

TEST_F(ColliderFields, AMeshFromVerticesAndIndicesIsUsedAsGiven) {
    Load(R"({"name": "Floor", "layer": "Ground", "components": [
        {"type": "MeshCollider",
         "vertices": [-5, 0, -5,  -5, 0, 5,  5, 1, 5,  5, 1, -5],
         "indices": [0, 1, 2,  0, 2, 3]}]})");
    engine::RaycastHit hit;
    // The floor climbs 1 over 10 along x, starting at x = -5, so x = 2.5 gives 7.5 / 10 = 0.75.
    // The point lies in the second triangle (0, 2, 3).
    ASSERT_TRUE(world.Raycast(Vec3(2.5f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 20.0f, Mask({"Ground"}), hit));
    EXPECT_NEAR(hit.point.y, 0.75f, 1e-3f);
}

TEST_F(ColliderFields, BadFieldsAreReportedWithTheFileAndKeepTheirDefaults) {
    struct Case {
        const char* component;
        const char* message;
    };
    // In the indices case three vertices allow 0 to 2. The message names the position in the list,
    // 2, and not the bad value 3 found there.
    const Case cases[] = {
        {R"({"type": "SphereCollider", "radius": -1})", "field 'radius': a radius cannot be negative"},
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "field 'size': a box size cannot be negative"},
        {R"({"type": "MeshCollider", "shape": "torus"})", "field 'shape': unknown shape 'torus'"},
        {R"({"type": "MeshCollider", "vertices": [0, 0, 0, 1, 0], "indices": [0, 1, 2]})",
         "field 'vertices': expected x, y, z for every vertex"},
        {R"({"type": "MeshCollider", "vertices": [0, 0, 0, 1, 0, 0, 0, 0, 1], "indices": [0, 1, 3]})",
         "field 'indices': index 2 does not name a vertex"},
        {R"({"type": "RigidBody", "mass": 0})", "field 'mass': a mass must be above zero"},
        {R"({"type": "CapsuleCollider", "height": "tall"})", "field 'height': expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // A new capture for each case, so a message logged by an earlier one cannot satisfy the
        // checks.
        engine::LogCapture capture;
        const std::string text = std::string(R"({"name": "Bad", "components": [)") + c.component + "]}";
        GameObject* o = Load(text.c_str(), "bad.prefab");
        // A bad field is logged as an error but does not stop the object from being created.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(capture.Contains("bad.prefab", spdlog::level::err));
        EXPECT_TRUE(capture.Contains(c.message, spdlog::level::err));
        engine.Destroy(*o);
    }
    Step();
    // The defaults stayed, so the objects were usable while they lived.
    GameObject* sphere = Load(R"({"name": "S", "components": [{"type": "SphereCollider", "radius": -1}]})");
    // 0.5 is the default radius, left in place because -1 was refused.
    EXPECT_FLOAT_EQ(sphere->GetComponent<engine::SphereCollider>()->Radius(), 0.5f);
}

// These are the strings a prefab writes as "type".
TEST_F(ColliderFields, TheFactoryKnowsThePhysicsComponentsByName) {
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "RigidBody"})
        EXPECT_TRUE(engine.Factory().Has(name)) << name;
}

}  // namespace
