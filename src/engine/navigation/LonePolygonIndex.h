// The walkable polygons of a one-tile Detour mesh that no other walkable polygon overlaps seen
// from above, looked up by where a point is. Detour's nearest polygon to a point well inside such
// a polygon's outline, and within the climb of its surface, is that polygon whatever box it is
// searched in, as long as the box reaches it; NavMesh takes it from here instead of searching.
//
// Why it is exact: Detour's search measures every walkable polygon in the box and keeps the first
// with the strictly smallest measure, which for a polygon the point lies over is the height gap
// less the climb (zero within it) and for any other the squared straight distance to it. Inside
// this polygon's outline by the margin, the point lies over no other polygon (none overlaps this
// one, see Build) and is at least half the margin from all of them, so every other polygon
// measures more than zero while this one measures zero.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

namespace engine {

class LonePolygonIndex {
public:
    // Indexes the polygons of `mesh` that pass `filter`. Indexes nothing unless the mesh is one
    // tile with a BV tree (every mesh we build or bake).
    void Build(const dtNavMesh& mesh, const dtQueryFilter& filter);
    void Clear() { *this = LonePolygonIndex(); }

    // The lone polygon whose outline holds `point` (x, z) at least the margin away from its
    // edges, or -1.
    int PolygonAround(const float* point) const;
    // Whether Detour's polygon query for the box point +- halfExtents takes in polygon `poly`, for
    // a point PolygonAround places in it: the same tiles, and the same clamping and quantizing
    // against the same BV-tree leaves.
    bool BoxReaches(const float* point, const float* halfExtents, int poly) const;
    dtPolyRef Ref(int poly) const { return m_base | static_cast<dtPolyRef>(poly); }
    // The surface height under `point` in lone polygon `poly` as Detour's closestPointOnPoly
    // gives it for a point over the polygon: that of the first of its detail triangles, in
    // Detour's order, that holds the point. False when none does (Detour then falls back on the
    // triangles' edges).
    bool SurfaceHeight(int poly, const float* point, float& height) const;

    // Far more than the rounding of Detour's inside tests at level coordinates, far less than a
    // polygon: points this close to an edge go to the search.
    static constexpr double kMargin = 0.01;

private:
    // A point of an edge's line and the unit normal that points into the polygon.
    struct Edge {
        double x, z, nx, nz;
    };

    const dtNavMesh* m_mesh = nullptr;
    const dtMeshTile* m_tile = nullptr;
    dtPolyRef m_base = 0;
    std::vector<int> m_firstEdge;  // of each polygon in m_edges, and one past the last
    std::vector<Edge> m_edges;
    struct LeafBounds {
        unsigned short bmin[3];
        unsigned short bmax[3];
    };
    std::vector<int> m_firstTriangle;       // of each polygon in m_triangles (three corners each)
    std::vector<const float*> m_triangles;  // into the tile's vertices and detail vertices
    std::vector<char> m_inTile;             // each polygon's bounds lie in its tile by Detour's reckoning
    std::vector<int> m_firstLeaf;           // of each polygon in m_leaves, and one past the last
    std::vector<LeafBounds> m_leaves;
    // A grid over the tile: each cell lists the lone polygons whose bounds meet it.
    float m_originX = 0.0f;
    float m_originZ = 0.0f;
    float m_cell = 1.0f;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<int> m_cellFirst;
    std::vector<int> m_cellPolys;
};

}  // namespace engine
