#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/MeshCollider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::GameObject;
using engine::NavMesh;
using engine::NavPathStatus;
using engine::Vec3;
using physics_test::PhysicsFixture;

// A strip 10 wide: a lower part (top y = 0, z from -20 to 20), a ramp climbing 2 over 8
// (z from 20 to 28) and an upper part (top y = 2, z from 28 to 48). Apart from it, an island.
class NavMeshes : public PhysicsFixture {
protected:
    NavMeshes() {
        Ground(Vec3(0.0f, 0.0f, 0.0f), Vec3(10.0f, 1.0f, 40.0f), 0.0f);
        GameObject& ramp = engine.CreateObject("Ramp");
        ramp.SetLayer(Layer("Ground"));
        ramp.GetTransform().SetPosition(Vec3(0.0f, 1.0f, 24.0f));
        ramp.AddComponent<engine::MeshCollider>()->SetShape("ramp", Vec3(10.0f, 2.0f, 8.0f));
        Ground(Vec3(0.0f, 0.0f, 38.0f), Vec3(10.0f, 1.0f, 20.0f), 2.0f);
        island = &Ground(Vec3(40.0f, 0.0f, 0.0f), Vec3(10.0f, 1.0f, 10.0f), 0.0f);
    }

    NavMesh nav{engine};
    GameObject* island = nullptr;
};

TEST_F(NavMeshes, APathLeadsAlongTheStripUpTheRampAndNoneToTheIsland) {
    engine::LogCapture capture;
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    EXPECT_TRUE(capture.Contains("[Nav] built navigation mesh for Launch in ", spdlog::level::info));
    EXPECT_TRUE(capture.Contains(" ms, " + std::to_string(nav.PolygonCount()) + " polygons"));
    EXPECT_GT(nav.PolygonCount(), 0);

    std::vector<Vec3> corners;
    ASSERT_EQ(nav.FindPath(Vec3(0.0f, 0.0f, -15.0f), Vec3(2.0f, 2.0f, 40.0f), corners),
              NavPathStatus::kComplete);
    ASSERT_GE(corners.size(), 2u);
    EXPECT_NEAR(corners.front().z, -15.0f, 0.5f);
    EXPECT_NEAR(corners.back().x, 2.0f, 0.5f);
    EXPECT_NEAR(corners.back().y, 2.0f, 0.5f);
    EXPECT_NEAR(corners.back().z, 40.0f, 0.5f);

    EXPECT_EQ(nav.FindPath(Vec3(0.0f, 0.0f, -15.0f), Vec3(40.0f, 0.0f, 0.0f), corners),
              NavPathStatus::kUnreachable);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(nav.FindPath(Vec3(0.0f, 0.0f, -15.0f), Vec3(100.0f, 0.0f, 100.0f), corners),
              NavPathStatus::kOffMesh);
}

TEST_F(NavMeshes, TheNearestPointIsFoundWithinOneUnitAndNotFiveUnitsAbove) {
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    Vec3 out;
    ASSERT_TRUE(nav.SamplePosition(Vec3(1.0f, 0.5f, 0.0f), 1.0f, out));
    EXPECT_NEAR(out.x, 1.0f, 0.05f);
    EXPECT_NEAR(out.y, 0.0f, 0.3f);
    EXPECT_NEAR(out.z, 0.0f, 0.05f);
    // On the ramp, at its height there.
    ASSERT_TRUE(nav.SamplePosition(Vec3(0.0f, 1.0f, 24.0f), 1.0f, out));
    EXPECT_NEAR(out.y, 1.0f, 0.3f);
    EXPECT_FALSE(nav.SamplePosition(Vec3(1.0f, 5.0f, 0.0f), 1.0f, out));
    // Past the edge of the strip (x = 5, less the agent radius) by more than the distance.
    EXPECT_FALSE(nav.SamplePosition(Vec3(7.0f, 0.0f, 0.0f), 1.0f, out));
    ASSERT_TRUE(nav.SamplePosition(Vec3(5.2f, 0.0f, 0.0f), 1.0f, out));
    EXPECT_LT(out.x, 5.0f);
}

TEST_F(NavMeshes, OnlyGroundAndMarkedSurfacesAreWalkable) {
    // A Default-layer platform is no ground; marking it with a surface makes it walkable.
    Box("Deck", Vec3(-40.0f, -0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f), "Default");
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    Vec3 out;
    EXPECT_FALSE(nav.SamplePosition(Vec3(-40.0f, 0.0f, 0.0f), 1.0f, out));
    engine.Find("Deck")->AddComponent<engine::NavMeshSurface>();
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    EXPECT_TRUE(nav.SamplePosition(Vec3(-40.0f, 0.0f, 0.0f), 1.0f, out));
    // Inactive ground is not walkable either.
    island->SetActive(false);
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    EXPECT_FALSE(nav.SamplePosition(Vec3(40.0f, 0.0f, 0.0f), 1.0f, out));
}

// A fence across the strip with a gap at its right: as an obstacle it cuts the mesh and the path
// from one side to the other bends through the gap; as a plain collider the path runs straight
// into it. An obstacle wins over the ground layer, none of it is walkable (a wide block's top
// included), and it takes its children with it unless it says otherwise.
TEST_F(NavMeshes, AnObstacleCutsTheMeshAndThePathGoesThroughTheGapBesideIt) {
    GameObject& fence = Box("Fence", Vec3(-1.5f, 0.75f, 0.0f), Vec3(7.0f, 1.5f, 0.6f));
    GameObject& block = Box("Block", Vec3(-3.0f, 0.75f, 12.0f), Vec3(4.0f, 1.5f, 4.0f), "Ground");
    GameObject& post = Box("Post", Vec3(-3.0f, 0.75f, -12.0f), Vec3(1.0f, 1.5f, 1.0f));
    GameObject& posts = engine.CreateObject("Posts");
    post.GetTransform().SetParent(&posts.GetTransform(), true);
    auto* fenceObstacle = fence.AddComponent<engine::NavMeshObstacle>();
    auto* blockObstacle = block.AddComponent<engine::NavMeshObstacle>();
    auto* postsObstacle = posts.AddComponent<engine::NavMeshObstacle>();
    const Vec3 from(-3.0f, 0.0f, -8.0f);
    const Vec3 to(-3.0f, 0.0f, 8.0f);
    auto widestX = [](const std::vector<Vec3>& corners) {
        float x = -100.0f;
        for (const Vec3& c : corners)
            x = std::max(x, c.x);
        return x;
    };
    std::vector<Vec3> corners;
    Vec3 out;

    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    ASSERT_EQ(nav.FindPath(from, to, corners), NavPathStatus::kComplete);
    EXPECT_GT(widestX(corners), 2.0f);  // through the gap from x = 2 to 5
    EXPECT_FALSE(nav.SamplePosition(Vec3(-2.0f, 0.0f, 0.0f), 0.5f, out));
    ASSERT_TRUE(nav.SamplePosition(Vec3(-2.0f, 0.0f, -1.2f), 0.5f, out));
    EXPECT_FALSE(nav.SamplePosition(Vec3(-3.0f, 1.5f, 12.0f), 0.5f, out));  // the block, top and all
    EXPECT_FALSE(nav.SamplePosition(Vec3(-3.0f, 0.0f, 12.0f), 0.5f, out));
    EXPECT_FALSE(nav.SamplePosition(Vec3(-3.0f, 0.0f, -12.0f), 0.3f, out));  // the post, a child

    fenceObstacle->SetEnabled(false);
    blockObstacle->SetEnabled(false);
    postsObstacle->SetIncludeChildren(false);
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    ASSERT_EQ(nav.FindPath(from, to, corners), NavPathStatus::kComplete);
    EXPECT_LT(widestX(corners), 0.0f);
    EXPECT_TRUE(nav.SamplePosition(Vec3(-3.0f, 1.5f, 12.0f), 0.5f, out));  // ground again: its top is walked
    EXPECT_TRUE(nav.SamplePosition(Vec3(-3.0f, 0.0f, -12.0f), 0.3f, out));
}

TEST_F(NavMeshes, ClearingOrBuildingFromNothingLeavesNoMesh) {
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    EXPECT_EQ(engine.GetService<NavMesh>(), &nav);
    nav.Clear();
    EXPECT_FALSE(nav.IsBuilt());
    std::vector<Vec3> corners;
    EXPECT_EQ(nav.FindPath(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), corners), NavPathStatus::kNoMesh);
    Vec3 out;
    EXPECT_FALSE(nav.SamplePosition(Vec3(0.0f), 1.0f, out));

    engine::LogCapture capture;
    engine::Scene& empty = engine.CreateScene("Scenes/Empty.scene");
    EXPECT_FALSE(nav.Build(empty));
    EXPECT_TRUE(capture.Contains("[Nav] no walkable ground in Empty", spdlog::level::warn));
    EXPECT_FALSE(nav.IsBuilt());
}

}  // namespace

namespace {

// A bake of the strip is taken while the strip is as it was baked, and refused (with the mesh
// built again and a warning naming the scene) when it is missing, unreadable or of other ground.
TEST_F(NavMeshes, ABakeIsTakenForItsOwnGroundAndRebuiltWhenMissingUnreadableOrStale) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (const auto& root : engine.ActiveScene().Roots())
        NavMesh::GatherWalkableGeometry(*root, vertices, indices);
    std::vector<unsigned char> tile;
    ASSERT_TRUE(nav.Bake(vertices, indices, "Launch", tile));
    const std::string good(tile.begin(), tile.end());
    std::string stale = good;
    std::string garbage(good.size(), 'x');

    struct Case {
        const char* name;
        const std::string* bytes;
        bool moveGround;
        const char* logged;
    };
    const std::string empty;
    const Case cases[] = {
        {"its own ground", &good, false, "[Nav] loaded baked navigation mesh for Launch"},
        {"no bake", &empty, false, "the baked navigation mesh of Launch is missing: building it now"},
        {"not a tile", &garbage, false, "the baked navigation mesh of Launch is unreadable: building it now"},
        {"moved ground", &stale, true, "the baked navigation mesh of Launch is stale: building it now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.moveGround) island->GetTransform().SetPosition(Vec3(41.0f, 0.0f, 0.0f));
        engine::LogCapture capture;
        ASSERT_TRUE(nav.Load(engine.ActiveScene(), *c.bytes));
        EXPECT_TRUE(capture.Contains(c.logged)) << c.logged;
        EXPECT_EQ(capture.Contains("[Nav] built navigation mesh for Launch"), c.bytes != &good);
        std::vector<Vec3> corners;
        EXPECT_EQ(nav.FindPath(Vec3(0.0f, 0.0f, -15.0f), Vec3(2.0f, 2.0f, 40.0f), corners),
                  NavPathStatus::kComplete);
    }
}

TEST(NavMeshBakes, SitBesideTheirScene) {
    EXPECT_EQ(NavMesh::BakedPathFor("Assets/GameMain/Scenes/Level_01.scene"),
              "Assets/GameMain/Scenes/Level_01.navmesh");
    EXPECT_EQ(NavMesh::BakedPathFor("Scenes/a.b/Level"), "Scenes/a.b/Level.navmesh");
}

}  // namespace
