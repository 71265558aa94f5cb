#include "engine/navigation/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/LonePolygonIndex.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <utility>

namespace engine {

namespace {

const Logger s_log{"Nav"};

// BuildTile writes this bit into the polygons and UseTile sets the query filter to require it, so
// both must agree. Baked tiles store the bit and Fingerprint does not cover it, so a new value
// needs new bakes.
constexpr unsigned short kWalkableFlag = 1;
// Size of the polygon buffer for one path. A route that needs more polygons is cut short before
// its end polygon, and FindPath then reports it as unreachable.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// Half the width of the first, small box a nearest-polygon search looks in.
constexpr float kNearExtent = 0.5f;
// Size of the search node pool given to Detour. A search that runs out of nodes ends with a
// partial path, which FindPath treats as unreachable.
constexpr int kQueryNodes = 4096;

// Recast's build messages go to the engine log (errors and warnings only).
class RecastLog final : public rcContext {
public:
    // Passing true switches on both logging and timing in the base class, so the timers are
    // switched off again.
    RecastLog() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* message, const int /*length*/) override {
        if (category == RC_LOG_ERROR) {
            // The message is passed as an argument and not as the format, so braces in Recast's
            // text are printed as they are.
            s_log.Error("Recast: {}", message);
        } else if (category == RC_LOG_WARNING) {
            s_log.Warn("Recast: {}", message);
        }
    }
};

// Frees Recast's intermediate results whatever way the build ends.
struct RecastData {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polyMesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Recast's free functions accept null, so a build that stops halfway needs no record of which
    // stages it reached.
    ~RecastData() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polyMesh);
        rcFreePolyMeshDetail(detail);
    }
};

enum class Kind { kNone, kGround, kObstacle };

// Walks the hierarchy depth first and appends the triangles of each contributing object.
// `inherited` is what the ancestors decided for this object. The object's own kind and the kind it
// hands to its children are worked out separately, because a surface or obstacle may apply to
// itself alone.
void Gather(GameObject& object, Kind inherited, int groundLayer, std::vector<Vec3>& vertices,
            std::vector<int>& indices) {
    // An inactive object ends the walk here, as everything below it is inactive in the hierarchy
    // too.
    if (!object.ActiveInHierarchy()) return;
    const NavMeshSurface* surface = object.GetComponent<NavMeshSurface>();
    const bool marked = surface && surface->Enabled();
    const NavMeshObstacle* obstacle = object.GetComponent<NavMeshObstacle>();
    const bool blocks = obstacle && obstacle->Enabled();
    // An obstacle wins over ground: a fence on the ground layer still cuts the mesh.
    Kind kind = inherited;
    if (blocks) {
        kind = Kind::kObstacle;
    } else if (kind == Kind::kNone && (marked || (groundLayer >= 0 && object.Layer() == groundLayer))) {
        // Reached only when nothing was inherited, so a surface under an obstacle that includes
        // its children stays part of the obstacle. A negative groundLayer disables the layer test
        // and leaves surfaces as the one source of ground.
        kind = Kind::kGround;
    }
    if (kind != Kind::kNone) {
        std::vector<Collider*> colliders;
        object.GetComponents(colliders);
        for (const Collider* c : colliders) {
            if (!c->Enabled() || c->IsTrigger()) continue;
            // AppendWorldTriangles adds to the shared lists, so this marks where the current
            // collider's indices begin. Without it the flip below would also turn triangles
            // gathered earlier.
            const size_t first = indices.size();
            c->AppendWorldTriangles(vertices, indices);
            // Inside out: its top faces down, so Recast marks none of it walkable, and its solid
            // spans still cover the ground below.
            if (kind == Kind::kObstacle)
                for (size_t i = first; i + 2 < indices.size(); i += 3)
                    std::swap(indices[i + 1], indices[i + 2]);
        }
    }
    // Ground found through the layer is not passed on, so each child is tested by its own layer.
    // An obstacle that excludes its children passes on what it inherited: a fence standing under a
    // marked surface is cut out, while its children still count as ground.
    Kind passOn = inherited;
    if (blocks) {
        passOn = obstacle->IncludeChildren() ? Kind::kObstacle : inherited;
    } else if (inherited == Kind::kNone && marked && surface->IncludeChildren()) {
        passOn = Kind::kGround;
    }
    for (const auto& child : object.Children())
        Gather(*child, passOn, groundLayer, vertices, indices);
}

long long MillisecondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
        .count();
}

// Why a baked tile cannot stand for the ground with this fingerprint, or null when it can.
const char* TileProblem(std::string_view tile, uint32_t fingerprint) {
    if (tile.empty()) return "missing";
    // The header is copied out because the bytes of a string_view need not be aligned for a
    // dtMeshHeader. The size test has to come first, or the copy could read past the end.
    dtMeshHeader header;
    if (tile.size() < sizeof(header)) return "unreadable";
    std::memcpy(&header, tile.data(), sizeof(header));
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) return "unreadable";
    // BuildTile stores the fingerprint in userId, so a difference means that the triangles or the
    // settings have changed since the bake.
    if (header.userId != fingerprint) return "stale";
    return nullptr;
}

}  // namespace

struct NavMesh::Detour {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Query scratch, kept so that path requests do not allocate.
    mutable std::array<dtPolyRef, kMaxPathPolys> polys{};
    mutable std::array<float, kMaxCorners * 3> straight{};
    float climb = 0.0f;  // the tile's walkable climb, which Detour's nearest-polygon measure uses
    LonePolygonIndex lone;
    // The query points into the mesh, so it goes first. Either pointer may be null when UseTile
    // gives up early, which Detour's free functions accept.
    ~Detour() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

NavMesh::NavMesh(Engine& engine) : m_engine(engine) {
    m_engine.SetService<NavMesh>(this);
}

NavMesh::~NavMesh() {
    // Another NavMesh may have registered itself since, and its registration must survive the end
    // of this one.
    if (m_engine.GetService<NavMesh>() == this) m_engine.SetService<NavMesh>(nullptr);
}

// Drops the mesh with its name and polygon count but keeps the settings and query extents, which
// the next build or query still uses.
void NavMesh::Clear() {
    m_detour.reset();
    m_name.clear();
    m_polygons = 0;
}

bool NavMesh::IsBuilt() const {
    return m_detour != nullptr;
}

void NavMesh::GatherWalkableGeometry(GameObject& root, std::vector<Vec3>& vertices,
                                     std::vector<int>& indices) {
    Gather(root, Kind::kNone, root.GetEngine().Layers().NameToLayer("Ground"), vertices, indices);
}

void NavMesh::GatherScene(Scene& scene, std::vector<Vec3>& vertices, std::vector<int>& indices) {
    for (const auto& root : scene.Roots())
        if (root) GatherWalkableGeometry(*root, vertices, indices);
}

bool NavMesh::Build(Scene& scene) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    GatherScene(scene, vertices, indices);
    return BuildFromTriangles(vertices, indices, scene.Name());
}

bool NavMesh::Build(const std::vector<GameObject*>& roots, std::string_view name) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (GameObject* root : roots)
        if (root) GatherWalkableGeometry(*root, vertices, indices);
    return BuildFromTriangles(vertices, indices, name);
}

bool NavMesh::BuildFromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                 std::string_view name) {
    // The build time goes to the log for level designers; it never feeds game logic.
    const auto started = std::chrono::steady_clock::now();
    // Cleared before anything can fail, so after a false result no mesh of an earlier level is
    // left to answer queries.
    Clear();
    unsigned char* data = nullptr;
    int size = 0;
    if (!BuildTile(vertices, indices, name, Fingerprint(vertices, indices, m_settings), data, size))
        return false;
    // UseTile owns the tile from here on, even when it fails, so it must not be freed again.
    if (!UseTile(data, size, name)) return false;
    s_log.Info("built navigation mesh for {} in {} ms, {} polygons", name, MillisecondsSince(started),
               m_polygons);
    return true;
}

bool NavMesh::Bake(const std::vector<Vec3>& vertices, const std::vector<int>& indices, std::string_view name,
                   std::vector<unsigned char>& tile) const {
    unsigned char* data = nullptr;
    int size = 0;
    if (!BuildTile(vertices, indices, name, Fingerprint(vertices, indices, m_settings), data, size))
        return false;
    tile.assign(data, data + size);
    // The tile comes from Detour's allocator and has to go back through dtFree. The caller keeps
    // the copy in the vector.
    dtFree(data);
    return true;
}

bool NavMesh::Load(Scene& scene, std::string_view baked) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    GatherScene(scene, vertices, indices);
    return Load(vertices, indices, baked, scene.Name());
}

bool NavMesh::Load(const std::vector<Vec3>& vertices, const std::vector<int>& indices, std::string_view baked,
                   std::string_view name) {
    const auto started = std::chrono::steady_clock::now();
    // The current ground is gathered and hashed even when a bake exists, because that is how a
    // stale bake is noticed. The order of vertices and indices counts too, so the same ground
    // gathered in another order is stale.
    const uint32_t fingerprint = Fingerprint(vertices, indices, m_settings);
    const char* why = TileProblem(baked, fingerprint);
    if (why) {
        s_log.Warn("the baked navigation mesh of {} is {}: building it now", name, why);
        return BuildFromTriangles(vertices, indices, name);
    }
    Clear();
    // Detour needs a block of its own: it writes links into the tile while adding it and later
    // releases it with dtFree, neither of which may happen to the caller's bytes.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(baked.size()), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, baked.data(), baked.size());
    // TileProblem looks at the header alone, so Detour can still turn the tile down here. UseTile
    // has then freed the copy, and the mesh is built from the triangles instead.
    if (!UseTile(data, static_cast<int>(baked.size()), name)) {
        s_log.Warn("the baked navigation mesh of {} is unreadable: building it now", name);
        return BuildFromTriangles(vertices, indices, name);
    }
    s_log.Info("loaded baked navigation mesh for {} in {} ms, {} polygons", name, MillisecondsSince(started),
               m_polygons);
    return true;
}

uint32_t NavMesh::Fingerprint(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                              const NavMeshSettings& settings) {
    // FNV-1a over the exact bits: a bake is only good for the very same input.
    uint32_t h = 2166136261u;
    auto mix = [&h](const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 16777619u;
        }
    };
    // The counts go in first so that the boundary between vertex and index bytes is part of the
    // hash.
    const uint32_t counts[2] = {static_cast<uint32_t>(vertices.size()),
                                static_cast<uint32_t>(indices.size())};
    mix(counts, sizeof(counts));
    // Raw bytes are hashed, so values that compare equal can still differ here: 0.0 and -0.0 give
    // different fingerprints.
    if (!vertices.empty()) mix(vertices.data(), vertices.size() * sizeof(Vec3));
    if (!indices.empty()) mix(indices.data(), indices.size() * sizeof(int));
    // Each setting that BuildTile reads has to be listed, or changing it would leave old bakes
    // looking current. Adding or reordering entries changes the fingerprint and makes existing
    // bakes stale.
    const float fields[] = {settings.cellSize,
                            settings.cellHeight,
                            settings.agentHeight,
                            settings.agentRadius,
                            settings.agentMaxClimb,
                            settings.agentMaxSlope,
                            settings.maxEdgeLength,
                            settings.maxSimplificationError,
                            settings.minRegionSize,
                            settings.mergeRegionSize,
                            static_cast<float>(settings.maxVertsPerPoly),
                            settings.detailSampleDistance,
                            settings.detailSampleMaxError};
    mix(fields, sizeof(fields));
    // Zero stands for "no fingerprint" in tiles built before bakes existed.
    return h == 0 ? 1u : h;
}

std::string NavMesh::BakedPathFor(std::string_view scenePath) {
    std::string path(scenePath);
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot counts as an extension only after the last slash. "Levels.v2/Level" has its dot at 6
    // and its slash at 9, so nothing is cut and the result is "Levels.v2/Level.navmesh".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path + ".navmesh";
}

bool NavMesh::BuildTile(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                        std::string_view name, uint32_t userId, unsigned char*& tile, int& size) const {
    tile = nullptr;
    size = 0;
    const int vertexCount = static_cast<int>(vertices.size());
    const int triangleCount = static_cast<int>(indices.size() / 3);
    if (vertexCount == 0 || triangleCount == 0) {
        s_log.Warn("no walkable ground in {}: no navigation mesh", name);
        return false;
    }
    const NavMeshSettings& s = m_settings;
    // Recast reads plain floats, so this relies on Vec3 being three floats packed without padding.
    // The empty case has returned above, so element 0 exists.
    const float* verts = &vertices[0].x;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // World units become whole cells, rounded to the strict side: headroom and radius up, climb
    // down. With the default settings the height is 2.0 / 0.2 = 10 cells, the climb 0.5 / 0.2 =
    // 2.5 becomes 2, and the radius 0.4 / 0.25 = 1.6 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // The settings give the side of a square and Recast wants its area in cells: 8 becomes 64 and
    // 20 becomes 400.
    cfg.minRegionArea = static_cast<int>(s.minRegionSize * s.minRegionSize);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionSize * s.mergeRegionSize);
    cfg.maxVertsPerPoly = s.maxVertsPerPoly;
    // Recast takes either 0, which turns off the height sampling, or a distance of at least 0.9
    // cells, so smaller settings become 0. The default gives 0.25 * 6 = 1.5 units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
    // Room above the highest floor for the characters standing on it.
    cfg.bmax[1] += s.agentHeight;
    // Sized in doubles first: a ground of kilometres (or of a broken size) must be refused, not
    // allocated, and not overflow the grid's int sizes.
    const double cellsX = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    const double cellsZ = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    // The positive test on the cell size is written negated so that NaN is refused as well. The
    // extra cell per axis covers the rounding in rcCalcGridSize: ground of 100 by 40 units at 0.25
    // is 400 by 160 cells and is counted as 401 * 161 = 64561.
    if (!std::isfinite(cellsX * cellsZ) || !(cfg.cs > 0.0f) ||
        (cellsX + 1.0) * (cellsZ + 1.0) > static_cast<double>(limits::kMaxNavGridCells)) {
        s_log.Error("no navigation mesh for {}: its ground spans {:.0f} x {:.0f} cells, more than {}", name,
                    cellsX, cellsZ, limits::kMaxNavGridCells);
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastLog ctx;
    RecastData data;
    auto fail = [&](const char* stage) {
        s_log.Error("building the navigation mesh for {} failed: {}", name, stage);
        return false;
    };

    data.solid = rcAllocHeightfield();
    if (!data.solid ||
        !rcCreateHeightfield(&ctx, *data.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // Zero is Recast's unwalkable area. The marking step raises only triangles whose normal is
    // within the slope limit of straight up, so flipped obstacle faces stay at zero.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertexCount, indices.data(), triangleCount,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, vertexCount, indices.data(), areas.data(), triangleCount,
                              *data.solid, cfg.walkableClimb))
        return fail("rasterizing");
    // The order matters: the first filter makes low bumps on walkable ground walkable again, and
    // the next two take away ledges and places without headroom, including any the first one has
    // just restored.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *data.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *data.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *data.solid);

    data.compact = rcAllocCompactHeightfield();
    if (!data.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *data.solid, *data.compact))
        return fail("compact heightfield");
    // Pulls the walkable area in by the agent's radius, so a path can treat the character as a
    // point. The default of 2 cells keeps 0.5 units from edges, slightly more than the radius of
    // 0.4.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *data.compact)) return fail("eroding");
    // rcBuildRegions grows its regions from this distance field, so the field must be built first.
    // The border size of 0 fits a mesh that is one single tile.
    if (!rcBuildDistanceField(&ctx, *data.compact)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *data.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");

    data.contours = rcAllocContourSet();
    if (!data.contours ||
        !rcBuildContours(&ctx, *data.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *data.contours))
        return fail("contours");
    data.polyMesh = rcAllocPolyMesh();
    if (!data.polyMesh || !rcBuildPolyMesh(&ctx, *data.contours, cfg.maxVertsPerPoly, *data.polyMesh))
        return fail("polygons");
    data.detail = rcAllocPolyMeshDetail();
    if (!data.detail || !rcBuildPolyMeshDetail(&ctx, *data.polyMesh, *data.compact, cfg.detailSampleDist,
                                               cfg.detailSampleMaxError, *data.detail))
        return fail("detail mesh");

    rcPolyMesh& pm = *data.polyMesh;
    if (pm.npolys == 0) {
        s_log.Warn("no walkable ground in {}: no navigation mesh", name);
        return false;
    }
    // Recast leaves the flags at zero, and the query filter skips polygons without a matching
    // flag. Without this loop the mesh would build but no query would find anything.
    for (int i = 0; i < pm.npolys; ++i)
        pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    // These pointers borrow from `data`, which has to stay alive until dtCreateNavMeshData has
    // copied everything into the tile.
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = data.detail->meshes;
    params.detailVerts = data.detail->verts;
    params.detailVertsCount = data.detail->nverts;
    params.detailTris = data.detail->tris;
    params.detailTriCount = data.detail->ntris;
    // Detour takes these three in world units, not in the rounded cell counts used for Recast
    // above.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, pm.bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, pm.bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets nearest-polygon searches visit the polygons near their box
    // instead of the whole tile.
    params.buildBvTree = true;

    params.userId = userId;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize))
        return fail("Detour data (too many vertices?)");
    // Ownership of the block passes to the caller here, while Recast's intermediate data is freed
    // on return.
    tile = navData;
    size = navDataSize;
    return true;
}

bool NavMesh::UseTile(unsigned char* data, int size, std::string_view name) {
    auto detour = std::make_unique<Detour>();
    detour->mesh = dtAllocNavMesh();
    if (!detour->mesh || dtStatusFailed(detour->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        s_log.Error("building the navigation mesh for {} failed: Detour mesh", name);
        return false;
    }
    detour->query = dtAllocNavMeshQuery();
    if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh, kQueryNodes))) {
        s_log.Error("building the navigation mesh for {} failed: Detour query", name);
        return false;
    }
    detour->filter.setIncludeFlags(kWalkableFlag);
    detour->filter.setExcludeFlags(0);
    m_polygons = reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
    detour->climb = reinterpret_cast<const dtMeshHeader*>(data)->walkableClimb;
    detour->lone.Build(*detour->mesh, detour->filter);
    m_detour = std::move(detour);
    m_name = std::string(name);
    return true;
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const {
    // Written negated so that a NaN distance is refused along with zero and negative ones. `out`
    // is left untouched on each false return.
    if (!m_detour || !(maxDistance > 0.0f)) return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(
            m_detour->query->findNearestPoly(&point.x, extents, &m_detour->filter, &ref, nearest)) ||
        !ref)
        return false;
    const Vec3 found(nearest[0], nearest[1], nearest[2]);
    // The search is a box; the answer must lie within the distance itself.
    if (glm::length(found - point) > maxDistance) return false;
    out = found;
    return true;
}

// Detour's nearest polygon within `extents`, found first in a small box around the point: a
// character standing on the mesh has its polygon right below it, and the small box visits a
// fraction of the polygons. The small answer stands only where no polygon outside the small box
// can beat it: Detour measures a polygon the point lies over by its height gap less the climb,
// any other by the straight distance, so every rival at least as near as the answer lies within
// that distance (plus the climb, upwards) of the point. Rivals are visited in the same order in
// both boxes, so ties fall the same way and the answer is the one the full box gives.
//
// Most points are well inside a polygon nothing overlaps, on its surface: there the small box's
// answer is known without the search (see LonePolygonIndex), and `inside` says so.
static_assert(sizeof(dtPolyRef) == sizeof(unsigned int));

namespace {

// The small box's answer for a point well inside a lone polygon and within the climb of it, the
// very polygon and point dtNavMeshQuery::findNearestPoly would give; false elsewhere.
bool LoneAnswer(const dtNavMeshQuery& q, const LonePolygonIndex& lone, float climb, const Vec3& point,
                const float* box, dtPolyRef& ref, float* nearest) {
    const int poly = lone.PolygonAround(&point.x);
    if (poly < 0 || !lone.BoxReaches(&point.x, box, poly)) return false;
    // Detour's closestPointOnPoly keeps x and z of a point over the polygon (this one is, by the
    // margin) and takes the height of its detail surface there.
    float closest[3] = {point.x, point.y, point.z};
    if (!lone.SurfaceHeight(poly, &point.x, closest[1])) {
        bool over = false;
        if (dtStatusFailed(q.closestPointOnPoly(lone.Ref(poly), &point.x, closest, &over)) || !over)
            return false;
    }
    // Detour's own measure, in the same float steps: above the climb it is no longer zero.
    if (std::abs(point.y - closest[1]) - climb > 0.0f) return false;
    ref = lone.Ref(poly);
    std::memcpy(nearest, closest, sizeof(closest));
    return true;
}

}  // namespace

void NavMesh::NearestPoly(const Vec3& point, const float* extents, unsigned int& ref, float* nearest,
                          bool& inside) const {
    const dtNavMeshQuery& q = *m_detour->query;
    const float small[3] = {std::min(kNearExtent, extents[0]),
                            std::min(kNearExtent + m_detour->climb, extents[1]),
                            std::min(kNearExtent, extents[2])};
    ref = 0;
    inside = LoneAnswer(q, m_detour->lone, m_detour->climb, point, small, ref, nearest);
    if (inside ||
        (dtStatusSucceed(q.findNearestPoly(&point.x, small, &m_detour->filter, &ref, nearest)) && ref)) {
        const float gap = glm::length(Vec3(nearest[0], nearest[1], nearest[2]) - point);
        if (gap <= std::min(small[0], small[2]) && gap + m_detour->climb <= small[1]) return;
    }
    inside = false;
    ref = 0;
    q.findNearestPoly(&point.x, extents, &m_detour->filter, &ref, nearest);
}

NavPathStatus NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!m_detour) return NavPathStatus::kNoMesh;
    const dtNavMeshQuery& q = *m_detour->query;
    const float* extents = &m_queryExtents.x;
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    bool startInside = false;
    bool endInside = false;
    NearestPoly(from, extents, startRef, start, startInside);
    NearestPoly(to, extents, endRef, end, endInside);
    if (!startRef || !endRef) return NavPathStatus::kOffMesh;

    if (startRef == endRef) {
        // What Detour answers within one polygon, without setting up its searches: findPath gives
        // the polygon alone; findStraightPath clamps both ends to its outline (a point well inside
        // stays as it is) and drops the end where it is the start, as its appendVertex does.
        float a[3];
        float b[3];
        if (startInside) {
            std::memcpy(a, start, sizeof(a));
        } else if (dtStatusFailed(q.closestPointOnPolyBoundary(startRef, start, a))) {
            return NavPathStatus::kUnreachable;
        }
        if (endInside) {
            std::memcpy(b, end, sizeof(b));
        } else if (dtStatusFailed(q.closestPointOnPolyBoundary(endRef, end, b))) {
            return NavPathStatus::kUnreachable;
        }
        corners.emplace_back(a[0], a[1], a[2]);
        const float dx = b[0] - a[0];
        const float dy = b[1] - a[1];
        const float dz = b[2] - a[2];
        constexpr float kSame = (1.0f / 16384.0f) * (1.0f / 16384.0f);
        if (!(dx * dx + dy * dy + dz * dz < kSame)) corners.emplace_back(b[0], b[1], b[2]);
        return NavPathStatus::kComplete;
    }

    int count = 0;
    const dtStatus status = q.findPath(startRef, endRef, start, end, &m_detour->filter,
                                       m_detour->polys.data(), &count, kMaxPathPolys);
    // Detour answers an unreachable target with a path to the closest polygon it can reach.
    if (dtStatusFailed(status) || count == 0 || m_detour->polys[static_cast<size_t>(count - 1)] != endRef)
        return NavPathStatus::kUnreachable;

    int cornerCount = 0;
    if (dtStatusFailed(q.findStraightPath(start, end, m_detour->polys.data(), count,
                                          m_detour->straight.data(), nullptr, nullptr, &cornerCount,
                                          kMaxCorners)))
        return NavPathStatus::kUnreachable;
    for (int i = 0; i < cornerCount; ++i) {
        const float* c = &m_detour->straight[static_cast<size_t>(i) * 3];
        corners.emplace_back(c[0], c[1], c[2]);
    }
    return NavPathStatus::kComplete;
}

}  // namespace engine
