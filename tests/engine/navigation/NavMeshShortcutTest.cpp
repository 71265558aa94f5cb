// NavMesh answers most nearest-polygon and one-polygon path requests without Detour's searches
// (LonePolygonIndex). Its answers must be Detour's own, to the bit: these tests put it beside a
// plain Detour query of the very same tile on the shipped levels' baked meshes and on a mesh with
// a deck over its floor, for many points in polygons, on and near their edges and corners, above
// and below the surface and off the mesh.
#include "engine/physics/PhysicsFixture.h"

#include "engine/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/LonePolygonIndex.h"
#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::NavMesh;
using engine::NavPathStatus;
using engine::Vec3;

// Detour alone over a copy of a tile, asked the way the mesh's header promises: the nearest
// polygons in the whole query box, the path between them, its straight corners.
class PlainDetour {
public:
    explicit PlainDetour(const std::string& tile) {
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
        std::memcpy(data, tile.data(), tile.size());
        mesh = dtAllocNavMesh();
        ok = dtStatusSucceed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA));
        query = dtAllocNavMeshQuery();
        ok = ok && dtStatusSucceed(query->init(mesh, 4096));
        filter.setIncludeFlags(1);
        filter.setExcludeFlags(0);
    }
    ~PlainDetour() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    PlainDetour(const PlainDetour&) = delete;
    PlainDetour& operator=(const PlainDetour&) = delete;

    const dtMeshTile& Tile() const { return *static_cast<const dtNavMesh*>(mesh)->getTile(0); }

    NavPathStatus FindPath(const Vec3& from, const Vec3& to, const Vec3& extents,
                           std::vector<Vec3>& corners) const {
        corners.clear();
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        float start[3];
        float end[3];
        query->findNearestPoly(&from.x, &extents.x, &filter, &startRef, start);
        query->findNearestPoly(&to.x, &extents.x, &filter, &endRef, end);
        if (!startRef || !endRef) return NavPathStatus::kOffMesh;
        std::vector<dtPolyRef> path(512);
        int count = 0;
        const dtStatus status =
            query->findPath(startRef, endRef, start, end, &filter, path.data(), &count, 512);
        if (dtStatusFailed(status) || count == 0 || path[static_cast<size_t>(count - 1)] != endRef)
            return NavPathStatus::kUnreachable;
        std::vector<float> straight(256 * 3);
        int cornerCount = 0;
        if (dtStatusFailed(query->findStraightPath(start, end, path.data(), count, straight.data(), nullptr,
                                                   nullptr, &cornerCount, 256)))
            return NavPathStatus::kUnreachable;
        for (int i = 0; i < cornerCount; ++i)
            corners.emplace_back(straight[static_cast<size_t>(i) * 3],
                                 straight[static_cast<size_t>(i) * 3 + 1],
                                 straight[static_cast<size_t>(i) * 3 + 2]);
        return NavPathStatus::kComplete;
    }

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    bool ok = false;
};

// Points where shortcuts go wrong if they can: inside polygons, on their edges and corners and a
// hair either side of them, at heights about the climb away from the surface, and anywhere in
// the tile's box.
std::vector<Vec3> ProbePoints(const PlainDetour& detour, std::mt19937& rng, int count) {
    const dtMeshTile& tile = detour.Tile();
    const dtMeshHeader& h = *tile.header;
    std::uniform_int_distribution<int> anyPoly(0, h.polyCount - 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float heights[] = {
        0.0f, 0.0f,  0.2f, -0.3f, h.walkableClimb, -h.walkableClimb, h.walkableClimb + 0.01f,
        0.9f, -1.5f, 3.0f};
    const float nudges[] = {0.0f, 1e-5f, -1e-5f, 1e-3f, -1e-3f, 0.0099f, -0.0101f, 0.05f};
    std::vector<Vec3> points;
    while (static_cast<int>(points.size()) < count) {
        const int kind = static_cast<int>(unit(rng) * 4.0f);
        if (kind == 3) {
            points.emplace_back(h.bmin[0] + (h.bmax[0] - h.bmin[0]) * unit(rng),
                                h.bmin[1] - 1.0f + (h.bmax[1] - h.bmin[1] + 2.0f) * unit(rng),
                                h.bmin[2] + (h.bmax[2] - h.bmin[2]) * unit(rng));
            continue;
        }
        const int p = anyPoly(rng);
        const dtPoly& poly = tile.polys[p];
        auto vertex = [&](int k) {
            const float* v = &tile.verts[poly.verts[k % poly.vertCount] * 3];
            return Vec3(v[0], v[1], v[2]);
        };
        Vec3 centre(0.0f);
        for (int k = 0; k < poly.vertCount; ++k)
            centre += vertex(k) / static_cast<float>(poly.vertCount);
        Vec3 point;
        if (kind == 0) {  // anywhere inside
            Vec3 sum(0.0f);
            float weight = 0.0f;
            for (int k = 0; k < poly.vertCount; ++k) {
                const float w = unit(rng);
                sum += vertex(k) * w;
                weight += w;
            }
            point = sum / weight;
        } else {  // on an edge or at a corner, nudged in or out
            const int k = static_cast<int>(unit(rng) * static_cast<float>(poly.vertCount)) % poly.vertCount;
            const float t = kind == 1 ? unit(rng) : 0.0f;
            point = vertex(k) + (vertex(k + 1) - vertex(k)) * t;
            Vec3 in = centre - point;
            in.y = 0.0f;
            const float length = glm::length(in);
            if (length > 0.0f) point += in / length * nudges[rng() % std::size(nudges)];
        }
        float surface[3];
        bool over = false;
        detour.query->closestPointOnPoly(detour.mesh->getPolyRefBase(&tile) | static_cast<dtPolyRef>(p),
                                         &point.x, surface, &over);
        point.y = surface[1] + heights[rng() % std::size(heights)];
        points.push_back(point);
    }
    return points;
}

bool SameBits(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0);
}

// Paths between probe points (a point to itself, to one near it, to any other) as NavMesh and
// plain Detour give them; the differences, as text, the first few only.
std::string PathDifferences(const NavMesh& nav, const PlainDetour& detour, const std::vector<Vec3>& points,
                            std::mt19937& rng, int& oneSided, int& compared) {
    std::string differences;
    int count = 0;
    std::vector<Vec3> mine;
    std::vector<Vec3> plain;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3& from = points[i];
        const Vec3 targets[] = {from, points[(i + 1) % points.size()], points[rng() % points.size()],
                                from + Vec3(0.6f, 0.0f, -0.4f)};
        for (const Vec3& to : targets) {
            const NavPathStatus a = nav.FindPath(from, to, mine);
            const NavPathStatus b = detour.FindPath(from, to, nav.QueryExtents(), plain);
            ++compared;
            if (a == NavPathStatus::kComplete && mine.size() <= 2) ++oneSided;
            if (a == b && SameBits(mine, plain)) continue;
            if (++count <= 5) {
                std::ostringstream line;
                line << "from (" << from.x << ", " << from.y << ", " << from.z << ") to (" << to.x << ", "
                     << to.y << ", " << to.z << "): " << static_cast<int>(a) << " with " << mine.size()
                     << " corners, Detour " << static_cast<int>(b) << " with " << plain.size() << "\n";
                differences += line.str();
            }
        }
    }
    if (count > 5) differences += std::to_string(count - 5) + " more\n";
    return differences;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class LevelMeshes : public ::testing::TestWithParam<const char*> {
protected:
    // The level read with the engine's components and woken as the bake tool wakes it, and its
    // shipped bake taken by the mesh.
    void SetUp() override {
        const std::string name = GetParam();
        tile = ReadFile(std::filesystem::path(KIV_BAKED_ASSETS_DIR) / "Scenes" / (name + ".navmesh"));
        ASSERT_FALSE(tile.empty()) << name << " has no bake";
        engine::RegisterEngineComponents(engine.Factory());
        engine::log::SetLevel(spdlog::level::off);
        const std::string text =
            ReadFile(std::filesystem::path(KIV_SOURCE_ASSETS_DIR) / "Scenes" / (name + ".scene"));
        engine::Scene* scene =
            engine.LoadScene(text, "Assets/GameMain/Scenes/" + name + ".scene", name + ".scene");
        engine::log::SetLevel(spdlog::level::info);
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < scene->RootCount(); ++i)
            scene->GetRoot(i)->SetActive(true);
        engine::LogCapture capture;
        ASSERT_TRUE(nav.Load(*scene, tile));
        ASSERT_TRUE(capture.Contains("[Nav] loaded baked navigation mesh for " + name))
            << "the bake is stale";
        detour = std::make_unique<PlainDetour>(tile);
        ASSERT_TRUE(detour->ok);
    }
    void TearDown() override { engine.Shutdown(); }

    engine::Engine engine;
    NavMesh nav{engine};
    std::string tile;
    std::unique_ptr<PlainDetour> detour;
};

TEST_P(LevelMeshes, PathsAreDetoursOwnToTheBit) {
    std::mt19937 rng(20261231);
    const std::vector<Vec3> points = ProbePoints(*detour, rng, 3000);
    int oneSided = 0;
    int compared = 0;
    EXPECT_EQ(PathDifferences(nav, *detour, points, rng, oneSided, compared), "");
    // Paths within one polygon (the shortcut's) and longer ones both came up.
    EXPECT_GT(oneSided, compared / 10);
    EXPECT_LT(oneSided, compared * 9 / 10);
}

// What the index claims, checked against Detour itself: a point it places in a lone polygon
// within the climb has that polygon and its closest point as Detour's nearest, in the small box
// NavMesh tries first and in the query box; the surface height it finds there is Detour's; and it
// knows which boxes reach the polygon.
TEST_P(LevelMeshes, LonePolygonsAreDetoursNearestWhereTheIndexPlacesAPoint) {
    engine::LonePolygonIndex index;
    index.Build(*detour->mesh, detour->filter);
    const dtMeshTile& tile = detour->Tile();
    const float climb = tile.header->walkableClimb;
    std::mt19937 rng(7);
    const std::vector<Vec3> points = ProbePoints(*detour, rng, 6000);
    const float small[3] = {0.5f, 0.5f + climb, 0.5f};
    const float* boxes[] = {small, &nav.QueryExtents().x};
    int placed = 0;
    int onMesh = 0;
    int wrong = 0;
    int reachWrong = 0;
    std::vector<dtPolyRef> inBox(4096);
    for (const Vec3& p : points) {
        const int poly = index.PolygonAround(&p.x);
        float closest[3] = {};
        bool over = false;
        if (poly >= 0) detour->query->closestPointOnPoly(index.Ref(poly), &p.x, closest, &over);
        const bool within = poly >= 0 && over && std::abs(p.y - closest[1]) <= climb;
        float height = 0.0f;
        if (poly >= 0 && index.SurfaceHeight(poly, &p.x, height))
            wrong += !over || std::memcmp(&height, &closest[1], sizeof(height)) != 0 ? 1 : 0;
        for (const float* box : boxes) {
            dtPolyRef ref = 0;
            float nearest[3];
            detour->query->findNearestPoly(&p.x, box, &detour->filter, &ref, nearest);
            if (box == small && ref) ++onMesh;
            if (poly < 0) continue;
            int n = 0;
            detour->query->queryPolygons(&p.x, box, &detour->filter, inBox.data(), &n, 4096);
            const bool reached =
                std::find(inBox.begin(), inBox.begin() + n, index.Ref(poly)) != inBox.begin() + n;
            reachWrong += reached != index.BoxReaches(&p.x, box, poly) ? 1 : 0;
            if (!within || !reached) continue;
            if (box == small) ++placed;
            wrong += ref != index.Ref(poly) || std::memcmp(nearest, closest, sizeof(closest)) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(reachWrong, 0);
    // Most points on the mesh are placed, or the shortcut would be of little use.
    EXPECT_GT(placed, onMesh / 4);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelMeshes,
                         ::testing::Values("Level_01", "Level_02", "Level_03", "Level_04", "Level_05",
                                           "Level_06", "Level_07", "Level_08", "Level_09", "Level_10",
                                           "Level_11", "Level_12", "Level_13", "Level_14", "Level_15"));

// A deck over part of a floor: the floor's polygons under it and the deck's overlap seen from
// above, so no point there is placed by its outline, and Detour's search picks the floor or the
// deck by height. Paths match Detour's there too.
class DeckOverFloor : public physics_test::PhysicsFixture {
protected:
    DeckOverFloor() {
        Ground(Vec3(0.0f, 0.0f, 0.0f), Vec3(12.0f, 1.0f, 40.0f), 0.0f);
        Ground(Vec3(0.0f, 0.0f, 0.0f), Vec3(6.0f, 0.4f, 10.0f), 3.0f);
    }
    NavMesh nav{engine};
};

TEST_F(DeckOverFloor, PointsUnderTheDeckAreLeftToTheSearchAndPathsMatchDetour) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (const auto& root : engine.ActiveScene().Roots())
        NavMesh::GatherWalkableGeometry(*root, vertices, indices);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(nav.Bake(vertices, indices, "Deck", bytes));
    const std::string tile(bytes.begin(), bytes.end());
    ASSERT_TRUE(nav.Load(vertices, indices, tile, "Deck"));
    PlainDetour detour(tile);
    ASSERT_TRUE(detour.ok);

    engine::LonePolygonIndex index;
    index.Build(*detour.mesh, detour.filter);
    const Vec3 underDeck(0.0f, 0.0f, 0.0f);
    const Vec3 onDeck(0.0f, 3.0f, 1.0f);
    const Vec3 inTheOpen(0.0f, 0.0f, -15.0f);
    EXPECT_EQ(index.PolygonAround(&underDeck.x), -1);
    EXPECT_EQ(index.PolygonAround(&onDeck.x), -1);
    EXPECT_GE(index.PolygonAround(&inTheOpen.x), 0);

    std::vector<Vec3> corners;
    ASSERT_EQ(nav.FindPath(Vec3(0.0f, 0.0f, -15.0f), Vec3(0.5f, 0.0f, 0.5f), corners),
              NavPathStatus::kComplete);
    EXPECT_NEAR(corners.back().y, 0.0f, 0.3f);
    EXPECT_EQ(nav.FindPath(Vec3(0.0f, 0.0f, -15.0f), Vec3(0.5f, 3.0f, 0.5f), corners),
              NavPathStatus::kUnreachable);

    std::mt19937 rng(3);
    const std::vector<Vec3> points = ProbePoints(detour, rng, 2000);
    int oneSided = 0;
    int compared = 0;
    EXPECT_EQ(PathDifferences(nav, detour, points, rng, oneSided, compared), "");
}

}  // namespace
