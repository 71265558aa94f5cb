/*
 * Checks RestingGrid against a brute-force scan: a plain vector of boxes is kept beside the grid,
 * and both must give the same slots in the same order for each query. The first test takes the
 * grid through inserting, updating, removing and refilling, and compares after each phase. Its
 * boxes, live flags and entries are parallel vectors whose shared index is also the slot passed to
 * Insert, so what Gather returns can be compared directly. The second test covers the limits of
 * Fits and degenerate queries.
 */
#include "engine/physics/RestingGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using engine::physics::RestingGrid;

struct Box {
    btVector3 min;
    btVector3 max;
};

class Lcg {
public:
    float Next(float lo, float hi) {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves the top 24 bits, which a float holds exactly, so unit lies in [0, 1).
        const float unit = static_cast<float>(m_state >> 40) / static_cast<float>(1u << 24);
        return lo + (hi - lo) * unit;
    }

private:
    uint64_t m_state = 12345;
};

Box RandomBox(Lcg& r, float spread) {
    const btVector3 c(r.Next(-spread, spread), r.Next(-1.0f, 3.0f), r.Next(-spread, spread));
    // Half extents under 1 in x and z keep the footprint narrow enough for Fits; the height may
    // reach almost 4.
    const btVector3 half(r.Next(0.01f, 0.99f), r.Next(0.01f, 2.0f), r.Next(0.01f, 0.99f));
    return {c - half, c + half};
}

bool Overlap(const Box& a, const Box& b) {
    // Boxes that merely touch count as overlapping, so Gather must include them too.
    return a.min.x() <= b.max.x() && b.min.x() <= a.max.x() && a.min.y() <= b.max.y() &&
           b.min.y() <= a.max.y() && a.min.z() <= b.max.z() && b.min.z() <= a.max.z();
}

// What the grid must find: every live entry whose box overlaps the query, in slot order.
std::vector<int> Expected(const std::vector<Box>& boxes, const std::vector<bool>& live, const Box& q) {
    std::vector<int> slots;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (live[i] && Overlap(boxes[i], q)) slots.push_back(static_cast<int>(i));
    return slots;
}

TEST(RestingGrid, FindsWhatABoxMeetsAsEntriesComeGrowMoveAndGo) {
    Lcg r;
    RestingGrid grid;
    constexpr int kCount = 400;
    std::vector<Box> boxes;
    std::vector<bool> live;
    std::vector<int> entries;
    for (int i = 0; i < kCount; ++i) {
        boxes.push_back(RandomBox(r, 30.0f));
        ASSERT_TRUE(RestingGrid::Fits(boxes.back().min, boxes.back().max));
        entries.push_back(grid.Insert(i, boxes.back().min, boxes.back().max));
        live.push_back(true);
    }
    const auto check = [&](const char* phase) {
        // A fresh generator restarts from the same seed, so each phase is asked the same 300
        // queries.
        Lcg queries;
        for (int q = 0; q < 300; ++q) {
            // Small boxes like a racer's, and now and then one over much of the track.
            const float spread = q % 25 == 0 ? 40.0f : 2.0f;
            const btVector3 c(queries.Next(-32.0f, 32.0f), queries.Next(-1.0f, 3.0f),
                              queries.Next(-32.0f, 32.0f));
            const btVector3 half(queries.Next(0.1f, spread), 1.0f, queries.Next(0.1f, spread));
            const Box query{c - half, c + half};
            std::vector<int> found{-7};  // gathering appends
            grid.Gather(query.min, query.max, found);
            found.erase(found.begin());
            // A failed ASSERT leaves only this lambda; the test goes on with its next phase.
            ASSERT_EQ(found, Expected(boxes, live, query)) << phase << ", query " << q;
        }
    };
    check("inserted");
    // Grown in place, moved over to other columns (some far off), taken out.
    for (int i = 0; i < kCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (i % 3 == 0) {
            const btVector3 c = 0.5f * (boxes[k].min + boxes[k].max);
            boxes[k] = {c - btVector3(0.95f, 0.5f, 0.95f), c + btVector3(0.95f, 0.5f, 0.95f)};
        } else if (i % 3 == 1) {
            // Odd i go far out: 1 and 7 draw from 5000, 4 and 10 from 30.
            boxes[k] = RandomBox(r, i % 2 == 0 ? 30.0f : 5000.0f);
        } else if (i % 4 == 2) {
            // Reached by i = 2, 14, 26 and so on. The freed entry must not get to the Update
            // below, hence the continue.
            grid.Remove(entries[k]);
            live[k] = false;
            continue;
        }
        // Indices such as 5, 8 and 11 arrive with their box unchanged, so an update that moves
        // nothing is covered too.
        grid.Update(entries[k], boxes[k].min, boxes[k].max);
    }
    check("updated");
    // Entries freed above are used again.
    for (int i = 0; i < kCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (live[k]) continue;
        boxes[k] = RandomBox(r, 30.0f);
        // The slot stays i, but the entry may differ from the one freed, so it is stored again.
        entries[k] = grid.Insert(i, boxes[k].min, boxes[k].max);
        live[k] = true;
    }
    check("refilled");
    EXPECT_EQ(grid.Count(), kCount);
}

TEST(RestingGrid, TakesOnlyBoxesItCanHoldAndAnswersBadQueriesWithNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A width of exactly kCell still fits, and a height of 50 is accepted.
    EXPECT_TRUE(RestingGrid::Fits(btVector3(0, 0, 0), btVector3(RestingGrid::kCell, 50, RestingGrid::kCell)));
    EXPECT_FALSE(RestingGrid::Fits(btVector3(0, 0, 0), btVector3(RestingGrid::kCell + 0.01f, 1, 1)));
    EXPECT_FALSE(RestingGrid::Fits(btVector3(nan, 0, 0), btVector3(1, 1, 1)));
    // With both ends infinite the width is inf - inf, which is NaN, so comparing it with kCell is
    // never true.
    EXPECT_FALSE(RestingGrid::Fits(btVector3(inf, 0, 0), btVector3(inf, 1, 1)));

    RestingGrid grid;
    grid.Insert(3, btVector3(-0.5f, 0, -0.5f), btVector3(0.5f, 1, 0.5f));
    std::vector<int> found;
    grid.Gather(btVector3(nan, 0, 0), btVector3(1, 1, 1), found);
    grid.Gather(btVector3(1, 0, 1), btVector3(-1, 1, -1), found);  // inside out
    EXPECT_TRUE(found.empty());
    // Unlike NaN, infinite bounds make a valid query that meets everything.
    grid.Gather(btVector3(-inf, -inf, -inf), btVector3(inf, inf, inf), found);
    EXPECT_EQ(found, std::vector<int>{3});
}

}  // namespace
