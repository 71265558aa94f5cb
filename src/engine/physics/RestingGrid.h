// Small resting triggers (foods on their spots) in the columns of a square grid over the ground.
// A level shows, grows in and takes away hundreds of them while it plays: here each of those
// costs the same however many there are, where a tree walks its depth on every insert and
// reshapes itself as leaves come and go. What a box meets is found in the columns it spans.
#pragma once

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

namespace engine::physics {

class RestingGrid {
public:
    // The side of a column. A box no wider than this along x and z fits (see Fits); wider ones
    // (stage volumes, walls) belong in a tree.
    static constexpr float kCell = 2.0f;
    static bool Fits(const btVector3& min, const btVector3& max);

    // The entry standing for `slot` with the bounds [min, max]; Fits(min, max) must hold.
    int Insert(int slot, const btVector3& min, const btVector3& max);
    void Update(int entry, const btVector3& min, const btVector3& max);
    void Remove(int entry);
    const btVector3& Min(int entry) const { return m_entries[static_cast<size_t>(entry)].min; }
    const btVector3& Max(int entry) const { return m_entries[static_cast<size_t>(entry)].max; }

    // Appends to `out` the slots of the entries whose bounds overlap [min, max], in slot order.
    void Gather(const btVector3& min, const btVector3& max, std::vector<int>& out) const;

    int Count() const { return m_count; }

private:
    struct Entry {
        btVector3 min{0, 0, 0};
        btVector3 max{0, 0, 0};
        int slot = -1;
        int cell = -1;  // in m_cells; -1 while free
        int prev = -1;  // within the cell's list
        int next = -1;
    };
    struct Cell {
        int64_t key = kNoKey;
        int head = -1;
    };
    static constexpr int64_t kNoKey = INT64_MIN;

    static int Column(float coordinate);
    static int64_t KeyOf(int ix, int iz);
    int FindCell(int64_t key) const;
    int AddCell(int64_t key);
    void Grow();
    void Link(int entry, int cell);
    void Unlink(int entry);
    template <typename Visit>
    void VisitCell(int cell, Visit&& visit) const;

    std::vector<Entry> m_entries;
    std::vector<int> m_freeEntries;
    std::vector<Cell> m_cells;  // open addressing; the size is a power of two
    int m_usedCells = 0;
    int m_count = 0;
};

}  // namespace engine::physics
