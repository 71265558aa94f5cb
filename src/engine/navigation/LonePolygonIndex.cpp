/*
 * Picks out the walkable polygons of a one-tile Detour mesh whose outlines, seen from above,
 * overlap no other walkable polygon, and answers point and box questions about them without a tree
 * search. Build comes first: it fills flat arrays of leaf bounds, edges, detail triangles and grid
 * cells, all tied together by polygon index. PolygonAround then turns a point into such an index,
 * and SurfaceHeight and BoxReaches take that index to give the height there and to tell whether a
 * box query would meet the polygon. The index keeps pointers into the mesh's tile, so the mesh
 * must outlive it and a changed mesh needs a new Build.
 */
#include "engine/navigation/LonePolygonIndex.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

// Polygons count as apart when an edge's direction separates them to within this: half the
// margin, so that a point the margin inside one is still half the margin from the other. The
// polygons beside each other share their edge, and these touch exactly.
constexpr double kApart = LonePolygonIndex::kMargin * 0.5;
// Cells of about a polygon's size; coarser on huge ground, to keep the grid small.
constexpr double kCellSize = 2.0;
// A target for the cell count rather than a strict cap, since Build adds one column and one row
// after dividing.
constexpr double kMaxCells = 65536.0;

// The extent of one outline seen from above; height plays no part in the overlap test or the grid.
struct Bounds {
    double minX, maxX, minZ, maxZ;
};

}  // namespace

void LonePolygonIndex::Build(const dtNavMesh& mesh, const dtQueryFilter& filter) {
    Clear();
    const dtMeshTile* tile = nullptr;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        // Detour keeps a fixed number of tile slots; one without a header holds no tile.
        if (!t || !t->header) continue;
        if (tile) return;  // more than one tile: Detour's search would visit them all
        tile = t;
    }
    // The tree is required because BoxReaches tests its leaves.
    if (!tile || !tile->bvTree || tile->header->polyCount <= 0) return;
    const dtMeshHeader& header = *tile->header;
    const int count = header.polyCount;
    m_mesh = &mesh;
    m_tile = tile;
    m_base = mesh.getPolyRefBase(tile);

    // The bounds of every BV-tree leaf of each polygon. Detour walks all bvNodeCount nodes, and
    // the tree fills fewer: the rest are zero, leaves of polygon 0 at the tile's corner.
    std::vector<std::vector<LeafBounds>> leaves(static_cast<size_t>(count));
    for (int n = 0; n < header.bvNodeCount; ++n) {
        const dtBVNode& node = tile->bvTree[n];
        // In Detour's tree a negative index marks an inner node and is a skip distance, not a
        // polygon.
        if (node.i < 0 || node.i >= count) continue;
        LeafBounds b;
        std::copy(node.bmin, node.bmin + 3, b.bmin);
        std::copy(node.bmax, node.bmax + 3, b.bmax);
        std::vector<LeafBounds>& list = leaves[static_cast<size_t>(node.i)];
        // Equal bounds are kept once, or the unused zero nodes would pile up as copies on polygon
        // 0.
        if (std::none_of(list.begin(), list.end(), [&](const LeafBounds& o) {
                return std::equal(o.bmin, o.bmin + 3, b.bmin) && std::equal(o.bmax, o.bmax + 3, b.bmax);
            }))
            list.push_back(b);
    }
    // Offsets with one extra entry at the end: polygon p owns the entries from first[p] up to, not
    // including, first[p + 1]. Polygons with 1, 0 and 2 leaves give 0, 1, 1, 3. Edges, triangles
    // and grid cells use the same layout.
    m_firstLeaf.assign(static_cast<size_t>(count) + 1, 0);
    for (int p = 0; p < count; ++p) {
        m_firstLeaf[static_cast<size_t>(p)] = static_cast<int>(m_leaves.size());
        m_leaves.insert(m_leaves.end(), leaves[static_cast<size_t>(p)].begin(),
                        leaves[static_cast<size_t>(p)].end());
    }
    m_firstLeaf[static_cast<size_t>(count)] = static_cast<int>(m_leaves.size());

    // The outline of each walkable polygon (one the filter passes, by Detour's rule of flags), as the
    // lines of its edges facing inwards.
    std::vector<Bounds> bounds(static_cast<size_t>(count));
    // Set to 1 for each walkable polygon with a usable outline, then back to 0 for those found to
    // overlap another.
    std::vector<char> lone(static_cast<size_t>(count), 0);
    m_firstEdge.assign(static_cast<size_t>(count) + 1, 0);
    m_inTile.assign(static_cast<size_t>(count), 0);
    for (int p = 0; p < count; ++p) {
        // Written before any skip, so a polygon left out still gets a valid, empty range. An empty
        // range would pass the inside test of PolygonAround, which is why only lone polygons may
        // enter the grid.
        m_firstEdge[static_cast<size_t>(p)] = static_cast<int>(m_edges.size());
        const dtPoly& poly = tile->polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 ||
            leaves[static_cast<size_t>(p)].empty() || (poly.flags & filter.getIncludeFlags()) == 0 ||
            (poly.flags & filter.getExcludeFlags()) != 0)
            continue;
        const int nv = poly.vertCount;
        auto vertex = [&](int k, double& x, double& z) {
            const float* v = &tile->verts[poly.verts[k % nv] * 3];
            x = v[0];
            z = v[2];
        };
        // Twice the signed area; its sign gives the winding. The square (0,0), (1,0), (1,1), (0,1)
        // in x and z sums to 2, so side is 1 and its first edge gets the normal (0, 1), which
        // points inwards. The opposite winding flips both signs and gives the same normals.
        double area = 0.0;
        Bounds& b = bounds[static_cast<size_t>(p)];
        b = {1e300, -1e300, 1e300, -1e300};
        for (int k = 0; k < nv; ++k) {
            double ax, az, bx, bz;
            vertex(k, ax, az);
            vertex(k + 1, bx, bz);
            area += ax * bz - bx * az;
            b = {std::min(b.minX, ax), std::max(b.maxX, ax), std::min(b.minZ, az), std::max(b.maxZ, az)};
        }
        if (std::abs(area) < 1e-9) continue;
        const double side = area > 0.0 ? 1.0 : -1.0;
        for (int k = 0; k < nv; ++k) {
            double ax, az, bx, bz;
            vertex(k, ax, az);
            vertex(k + 1, bx, bz);
            const double length = std::hypot(bx - ax, bz - az);
            // A zero length would divide to NaN. Its corner is not lost, as the next edge starts
            // at the same place.
            if (length == 0.0) continue;
            m_edges.push_back({ax, az, -(bz - az) / length * side, (bx - ax) / length * side});
        }
        lone[static_cast<size_t>(p)] = 1;
        // Detour's tile location is monotone in x and z (for tiles of positive size): when both
        // corners of the bounds are in this tile, so is every point inside.
        const float low[3] = {static_cast<float>(b.minX), 0.0f, static_cast<float>(b.minZ)};
        const float high[3] = {static_cast<float>(b.maxX), 0.0f, static_cast<float>(b.maxZ)};
        int lowX = 0, lowY = 0, highX = 0, highY = 0;
        mesh.calcTileLoc(low, &lowX, &lowY);
        mesh.calcTileLoc(high, &highX, &highY);
        const dtNavMeshParams& params = *mesh.getParams();
        // When this is false, BoxReaches works out the tile range itself, so false costs time but
        // not correctness.
        m_inTile[static_cast<size_t>(p)] = params.tileWidth > 0.0f && params.tileHeight > 0.0f &&
                                           lowX == header.x && highX == header.x && lowY == header.y &&
                                           highY == header.y;
    }
    m_firstEdge[static_cast<size_t>(count)] = static_cast<int>(m_edges.size());

    // Two convex outlines share no inside point exactly when the direction of one of their edges
    // separates them. Only pairs whose bounds meet are tried, swept along x.
    auto apart = [&](int a, int b) {
        // Each edge stores its start corner, so the edge list serves both as the axes to try and
        // as the corners to project on them.
        for (int owner : {a, b}) {
            for (int e = m_firstEdge[static_cast<size_t>(owner)];
                 e < m_firstEdge[static_cast<size_t>(owner) + 1]; ++e) {
                const Edge& axis = m_edges[static_cast<size_t>(e)];
                double lo[2] = {1e300, 1e300};
                double hi[2] = {-1e300, -1e300};
                for (int which = 0; which < 2; ++which) {
                    const int poly = which == 0 ? a : b;
                    for (int v = m_firstEdge[static_cast<size_t>(poly)];
                         v < m_firstEdge[static_cast<size_t>(poly) + 1]; ++v) {
                        const Edge& corner = m_edges[static_cast<size_t>(v)];
                        const double d = axis.nx * corner.x + axis.nz * corner.z;
                        lo[which] = std::min(lo[which], d);
                        hi[which] = std::max(hi[which], d);
                    }
                }
                // Touching counts as apart: spans of 0 to 2 and 2 to 4 pass because 2 <= 2 +
                // kApart.
                if (hi[0] <= lo[1] + kApart || hi[1] <= lo[0] + kApart) return true;
            }
        }
        return false;
    };
    std::vector<int> order;
    for (int p = 0; p < count; ++p)
        if (lone[static_cast<size_t>(p)]) order.push_back(p);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return bounds[static_cast<size_t>(a)].minX < bounds[static_cast<size_t>(b)].minX;
    });
    for (size_t i = 0; i < order.size(); ++i) {
        const Bounds& bi = bounds[static_cast<size_t>(order[i])];
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Bounds& bj = bounds[static_cast<size_t>(order[j])];
            // Sorted by minX, so every later polygon starts at least as far right and can be
            // skipped too.
            if (bj.minX > bi.maxX + kApart) break;
            if (bj.minZ > bi.maxZ + kApart || bi.minZ > bj.maxZ + kApart) continue;
            // Both lose their place, yet both stay in the order: a polygon already ruled out must
            // still rule out others it overlaps.
            if (!apart(order[i], order[j])) {
                lone[static_cast<size_t>(order[i])] = 0;
                lone[static_cast<size_t>(order[j])] = 0;
            }
        }
    }

    // The detail triangles of each lone polygon, their corners picked as getPolyHeight picks them.
    m_firstTriangle.assign(static_cast<size_t>(count) + 1, 0);
    for (int p = 0; p < count; ++p) {
        m_firstTriangle[static_cast<size_t>(p)] = static_cast<int>(m_triangles.size() / 3);
        if (!lone[static_cast<size_t>(p)]) continue;
        const dtPoly& poly = tile->polys[p];
        const dtPolyDetail& detail = tile->detailMeshes[p];
        for (int j = 0; j < detail.triCount; ++j) {
            // Four bytes per triangle: three corner indices and a flags byte. Indices below
            // vertCount name the polygon's own corners, the others its detail vertices: with
            // vertCount 4 and vertBase 10, index 5 is detail vertex 11.
            const unsigned char* t = &tile->detailTris[(detail.triBase + static_cast<unsigned int>(j)) * 4];
            for (int k = 0; k < 3; ++k)
                m_triangles.push_back(
                    t[k] < poly.vertCount
                        ? &tile->verts[poly.verts[t[k]] * 3]
                        : &tile->detailVerts[(detail.vertBase + (t[k] - poly.vertCount)) * 3]);
        }
    }
    m_firstTriangle[static_cast<size_t>(count)] = static_cast<int>(m_triangles.size() / 3);

    // The grid of lone polygons.
    const double width = static_cast<double>(header.bmax[0]) - header.bmin[0];
    const double depth = static_cast<double>(header.bmax[2]) - header.bmin[2];
    // Ground of 512 by 512 still gets cells of 2; 1024 by 1024 gets sqrt(1048576 / 65536) = 4.
    const double cell =
        std::max(kCellSize, std::sqrt(std::max(width, 0.0) * std::max(depth, 0.0) / kMaxCells));
    m_originX = header.bmin[0];
    m_originZ = header.bmin[2];
    m_cell = static_cast<float>(cell);
    // The extra column takes points on the far edge: width 10 with cells of 2 makes 6 columns, and
    // offset 10 falls in column 5.
    m_columns = static_cast<int>(width / cell) + 1;
    m_rows = static_cast<int>(depth / cell) + 1;
    m_cellFirst.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows) + 1, 0);
    auto cellsOf = [&](int p, auto&& visit) {
        const Bounds& b = bounds[static_cast<size_t>(p)];
        const int x0 =
            std::clamp(static_cast<int>(std::floor((b.minX - m_originX) / cell)), 0, m_columns - 1);
        const int x1 =
            std::clamp(static_cast<int>(std::floor((b.maxX - m_originX) / cell)), 0, m_columns - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((b.minZ - m_originZ) / cell)), 0, m_rows - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((b.maxZ - m_originZ) / cell)), 0, m_rows - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                visit(static_cast<size_t>(z) * static_cast<size_t>(m_columns) + static_cast<size_t>(x));
    };
    // Counts go one place up, so that the running sum turns them into starts: counts 2, 0, 1 are
    // stored as 0, 2, 0, 1 and become 0, 2, 2, 3.
    for (int p = 0; p < count; ++p)
        if (lone[static_cast<size_t>(p)]) cellsOf(p, [&](size_t c) { ++m_cellFirst[c + 1]; });
    std::partial_sum(m_cellFirst.begin(), m_cellFirst.end(), m_cellFirst.begin());
    m_cellPolys.resize(static_cast<size_t>(m_cellFirst.back()));
    // A moving copy of the starts, so m_cellFirst stays intact while the cells are filled.
    std::vector<int> fill(m_cellFirst.begin(), m_cellFirst.end() - 1);
    for (int p = 0; p < count; ++p)
        if (lone[static_cast<size_t>(p)])
            cellsOf(p, [&](size_t c) { m_cellPolys[static_cast<size_t>(fill[c]++)] = p; });
}

// Looks only at x and z. A result of -1 does not mean the point is off the mesh: it may lie within
// the margin of an edge, or over a polygon that is not lone.
int LonePolygonIndex::PolygonAround(const float* point) const {
    if (m_cellPolys.empty()) return -1;
    const float fx = (point[0] - m_originX) / m_cell;
    const float fz = (point[2] - m_originZ) / m_cell;
    // Written so that NaN fails too.
    if (!(fx >= 0.0f && fx < static_cast<float>(m_columns) && fz >= 0.0f && fz < static_cast<float>(m_rows)))
        return -1;
    const size_t c = static_cast<size_t>(static_cast<int>(fz)) * static_cast<size_t>(m_columns) +
                     static_cast<size_t>(static_cast<int>(fx));
    const double px = point[0];
    const double pz = point[2];
    for (int k = m_cellFirst[c]; k < m_cellFirst[c + 1]; ++k) {
        const int poly = m_cellPolys[static_cast<size_t>(k)];
        bool inside = true;
        for (int e = m_firstEdge[static_cast<size_t>(poly)];
             inside && e < m_firstEdge[static_cast<size_t>(poly) + 1]; ++e) {
            const Edge& edge = m_edges[static_cast<size_t>(e)];
            // The normals have unit length and face inwards, so this is the distance from the
            // edge's line, negative outside.
            inside = edge.nx * (px - edge.x) + edge.nz * (pz - edge.z) >= kMargin;
        }
        // Lone polygons do not overlap: no other one holds the point.
        if (inside) return poly;
    }
    return -1;
}

// Takes the first detail triangle over or under the point. On false, height is left as it was.
bool LonePolygonIndex::SurfaceHeight(int poly, const float* point, float& height) const {
    for (int j = m_firstTriangle[static_cast<size_t>(poly)];
         j < m_firstTriangle[static_cast<size_t>(poly) + 1]; ++j) {
        const float* const* corners = &m_triangles[static_cast<size_t>(j) * 3];
        float h = 0.0f;
        if (dtClosestHeightPointTriangle(point, corners[0], corners[1], corners[2], h)) {
            height = h;
            return true;
        }
    }
    return false;
}

// Expects a polygon that PolygonAround gave for this same point; the shortcut past the tile check
// rests on that.
bool LonePolygonIndex::BoxReaches(const float* point, const float* halfExtents, int poly) const {
    // As dtNavMeshQuery::queryPolygons and queryPolygonsInTile compute it.
    float qmin[3];
    float qmax[3];
    dtVsub(qmin, point, halfExtents);
    dtVadd(qmax, point, halfExtents);
    const dtMeshHeader& h = *m_tile->header;
    // The box holds the point, whose tile this is (see Build).
    if (!m_inTile[static_cast<size_t>(poly)] || !(halfExtents[0] >= 0.0f && halfExtents[2] >= 0.0f)) {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        m_mesh->calcTileLoc(qmin, &minX, &minY);
        m_mesh->calcTileLoc(qmax, &maxX, &maxY);
        if (h.x < minX || h.x > maxX || h.y < minY || h.y > maxY) return false;
    }
    unsigned short bmin[3];
    unsigned short bmax[3];
    for (int k = 0; k < 3; ++k) {
        const float lo = dtClamp(qmin[k], h.bmin[k], h.bmax[k]) - h.bmin[k];
        const float hi = dtClamp(qmax[k], h.bmin[k], h.bmax[k]) - h.bmin[k];
        // The low side is rounded down to even and the high side up to odd, so the box only grows:
        // with a factor of 10, an offset of 0.53 gives 4 as low and 7 as high. The steps must stay
        // the same as Detour's, or the answer may differ from its query at the borders.
        bmin[k] = static_cast<unsigned short>(static_cast<unsigned short>(h.bvQuantFactor * lo) & 0xfffe);
        bmax[k] = static_cast<unsigned short>(static_cast<unsigned short>(h.bvQuantFactor * hi + 1) | 1);
    }
    for (int k = m_firstLeaf[static_cast<size_t>(poly)]; k < m_firstLeaf[static_cast<size_t>(poly) + 1]; ++k)
        if (dtOverlapQuantBounds(bmin, bmax, m_leaves[static_cast<size_t>(k)].bmin,
                                 m_leaves[static_cast<size_t>(k)].bmax))
            return true;
    return false;
}

}  // namespace engine
