// The navigation mesh: built with Recast from the walkable ground of a scene and queried with
// Detour. A service (GetEngine().GetService<NavMesh>()) owned by whoever builds the game; the
// scene loader builds it when a level is in and clears it when the level goes.
//
// Walkable ground is the solid box and mesh colliders of active objects that are on the "Ground"
// layer, or that sit on or under an object with an enabled NavMeshSurface. Spheres, capsules and
// triggers never count. The solid colliders on or under an enabled NavMeshObstacle (fences) cut
// the mesh: they go into the build turned inside out, so that no face of theirs is walkable and
// they fill the columns they stand in. Nothing else (guards, bricks) cuts it: characters meet
// those through their colliders.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Scene;

// Recast's build settings in world units, sized for the racers.
struct NavMeshSettings {
    float cellSize = 0.25f;       // horizontal voxel size
    float cellHeight = 0.2f;      // vertical voxel size
    float agentHeight = 2.0f;     // headroom a character needs
    float agentRadius = 0.4f;     // the mesh keeps this far from edges
    float agentMaxClimb = 0.5f;   // steps up to this height are walked
    float agentMaxSlope = 45.0f;  // degrees
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 1.3f;
    float minRegionSize = 8.0f;     // side, in cells, of the smallest island kept
    float mergeRegionSize = 20.0f;  // side, in cells, below which regions merge with neighbours
    int maxVertsPerPoly = 6;
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in cell heights
};

enum class NavPathStatus {
    kComplete,     // a path reaches the target
    kUnreachable,  // the target lies on a part of the mesh the start is not connected to
    kOffMesh,      // the start or the target is not near the mesh
    kNoMesh,       // nothing has been built
};

class NavMesh {
public:
    // Registers itself as the engine's NavMesh service.
    explicit NavMesh(Engine& engine);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    void SetSettings(const NavMeshSettings& settings) { m_settings = settings; }
    const NavMeshSettings& Settings() const { return m_settings; }
    // How far from a path query's start and target the mesh is looked for.
    void SetQueryExtents(const Vec3& halfExtents) { m_queryExtents = halfExtents; }
    const Vec3& QueryExtents() const { return m_queryExtents; }

    // Builds from the walkable ground of a loaded scene and logs
    // "[Nav] built navigation mesh for <scene> in N ms, P polygons". False (mesh cleared, reason
    // logged) when there is no walkable ground or Recast fails.
    bool Build(Scene& scene);
    bool Build(const std::vector<GameObject*>& roots, std::string_view name);
    // From world-space triangles (fronts up where walkable).
    bool BuildFromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                            std::string_view name);

    // Baked meshes. A bake is one Detour tile (Detour's own tile data, as dtCreateNavMeshData
    // writes it) whose header's user id is the Fingerprint of the ground and settings it was
    // built from, so that a bake of other ground (the scene changed since) is known as stale.
    //
    // Takes the scene's bake when it was made from the scene's walkable ground as it is now,
    // and logs "[Nav] loaded baked navigation mesh for <scene> ..."; otherwise warns that the
    // bake of <scene> is missing or stale and builds the mesh as Build does. An empty `baked`
    // is a missing bake.
    bool Load(Scene& scene, std::string_view baked);
    bool Load(const std::vector<Vec3>& vertices, const std::vector<int>& indices, std::string_view baked,
              std::string_view name);
    // The tile for this ground with these settings; false (reason logged) as for Build.
    bool Bake(const std::vector<Vec3>& vertices, const std::vector<int>& indices, std::string_view name,
              std::vector<unsigned char>& tile) const;
    static uint32_t Fingerprint(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                const NavMeshSettings& settings);
    // "Assets/GameMain/Scenes/Level_01.scene" -> "Assets/GameMain/Scenes/Level_01.navmesh"
    static std::string BakedPathFor(std::string_view scenePath);

    void Clear();

    bool IsBuilt() const;
    int PolygonCount() const { return m_polygons; }
    const std::string& SourceName() const { return m_name; }

    // The nearest point of the mesh within maxDistance of `point`; false when there is none.
    bool SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const;
    // The corners of the straight path from `from` to `to` (both snapped to the mesh), the
    // snapped target last. `corners` is left empty unless the status is kComplete.
    NavPathStatus FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

    // Appends the walkable triangles under `root`, and its obstacles' (see the header comment).
    static void GatherWalkableGeometry(GameObject& root, std::vector<Vec3>& vertices,
                                       std::vector<int>& indices);

private:
    // `inside`: the point (x, z) is well inside the polygon's outline, so that clamping it to the
    // outline leaves it as it is.
    void NearestPoly(const Vec3& point, const float* extents, unsigned int& ref, float* nearest,
                     bool& inside) const;
    struct Detour;
    // Recast's build of one tile (allocated with dtAlloc) from world triangles.
    bool BuildTile(const std::vector<Vec3>& vertices, const std::vector<int>& indices, std::string_view name,
                   uint32_t userId, unsigned char*& tile, int& size) const;
    // Takes ownership of `data` (dtAlloc'ed) whatever the outcome.
    bool UseTile(unsigned char* data, int size, std::string_view name);
    static void GatherScene(Scene& scene, std::vector<Vec3>& vertices, std::vector<int>& indices);

    Engine& m_engine;
    NavMeshSettings m_settings;
    Vec3 m_queryExtents{2.0f, 4.0f, 2.0f};
    std::unique_ptr<Detour> m_detour;
    std::string m_name;
    int m_polygons = 0;
};

}  // namespace engine
