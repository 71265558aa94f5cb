#include "engine/physics/RestingGrid.h"

#include "engine/physics/Bounds.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// Columns are counted within this many either way: far beyond any track, and the products
// below stay within 64 bits.
constexpr float kFarthestColumn = 1 << 28;

uint64_t Hash(int64_t key) {
    uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

}  // namespace

bool RestingGrid::Fits(const btVector3& min, const btVector3& max) {
    // Written so that NaN bounds do not fit.
    return max.x() - min.x() <= kCell && max.z() - min.z() <= kCell && std::abs(min.x()) < kFarthestColumn &&
           std::abs(min.z()) < kFarthestColumn && std::abs(max.x()) < kFarthestColumn &&
           std::abs(max.z()) < kFarthestColumn;
}

int RestingGrid::Column(float coordinate) {
    if (std::isnan(coordinate)) return 0;
    const float c = std::clamp(coordinate / kCell, -kFarthestColumn, kFarthestColumn);
    return static_cast<int>(std::floor(c));
}

int64_t RestingGrid::KeyOf(int ix, int iz) {
    return (static_cast<int64_t>(ix) << 32) | static_cast<uint32_t>(iz);
}

int RestingGrid::FindCell(int64_t key) const {
    if (m_cells.empty()) return -1;
    const size_t mask = m_cells.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (m_cells[i].key == key) return static_cast<int>(i);
        if (m_cells[i].key == kNoKey) return -1;
    }
}

int RestingGrid::AddCell(int64_t key) {
    if (2 * (m_usedCells + 1) > static_cast<int>(m_cells.size())) Grow();
    const size_t mask = m_cells.size() - 1;
    size_t i = Hash(key) & mask;
    while (m_cells[i].key != kNoKey)
        i = (i + 1) & mask;
    m_cells[i].key = key;
    m_cells[i].head = -1;
    ++m_usedCells;
    return static_cast<int>(i);
}

// Cells are never given back (a level's foods come back to the same spots), so the table only
// grows; the lists move over with their cells.
void RestingGrid::Grow() {
    std::vector<Cell> old = std::move(m_cells);
    m_cells.assign(std::max<size_t>(64, 2 * old.size()), Cell{});
    const size_t mask = m_cells.size() - 1;
    for (const Cell& c : old) {
        if (c.key == kNoKey) continue;
        size_t i = Hash(c.key) & mask;
        while (m_cells[i].key != kNoKey)
            i = (i + 1) & mask;
        m_cells[i] = c;
        for (int e = c.head; e >= 0; e = m_entries[static_cast<size_t>(e)].next)
            m_entries[static_cast<size_t>(e)].cell = static_cast<int>(i);
    }
}

void RestingGrid::Link(int entry, int cell) {
    Entry& e = m_entries[static_cast<size_t>(entry)];
    Cell& c = m_cells[static_cast<size_t>(cell)];
    e.cell = cell;
    e.prev = -1;
    e.next = c.head;
    if (c.head >= 0) m_entries[static_cast<size_t>(c.head)].prev = entry;
    c.head = entry;
}

void RestingGrid::Unlink(int entry) {
    Entry& e = m_entries[static_cast<size_t>(entry)];
    if (e.prev >= 0) {
        m_entries[static_cast<size_t>(e.prev)].next = e.next;
    } else {
        m_cells[static_cast<size_t>(e.cell)].head = e.next;
    }
    if (e.next >= 0) m_entries[static_cast<size_t>(e.next)].prev = e.prev;
    e.cell = e.prev = e.next = -1;
}

int RestingGrid::Insert(int slot, const btVector3& min, const btVector3& max) {
    int entry;
    if (!m_freeEntries.empty()) {
        entry = m_freeEntries.back();
        m_freeEntries.pop_back();
    } else {
        entry = static_cast<int>(m_entries.size());
        m_entries.emplace_back();
        // Room for every entry to be freed: taking one out (a food that starts to move, in a
        // frame that shows and hides nothing) never allocates.
        if (m_freeEntries.capacity() < m_entries.capacity()) m_freeEntries.reserve(m_entries.capacity());
    }
    Entry& e = m_entries[static_cast<size_t>(entry)];
    e.slot = slot;
    e.min = min;
    e.max = max;
    const int64_t key = KeyOf(Column(0.5f * (min.x() + max.x())), Column(0.5f * (min.z() + max.z())));
    int cell = FindCell(key);
    if (cell < 0) cell = AddCell(key);
    Link(entry, cell);
    ++m_count;
    return entry;
}

void RestingGrid::Update(int entry, const btVector3& min, const btVector3& max) {
    Entry& e = m_entries[static_cast<size_t>(entry)];
    e.min = min;
    e.max = max;
    const int64_t key = KeyOf(Column(0.5f * (min.x() + max.x())), Column(0.5f * (min.z() + max.z())));
    if (m_cells[static_cast<size_t>(e.cell)].key == key) return;  // grown or turned in place
    Unlink(entry);
    int cell = FindCell(key);
    if (cell < 0) cell = AddCell(key);
    Link(entry, cell);
}

void RestingGrid::Remove(int entry) {
    Unlink(entry);
    m_entries[static_cast<size_t>(entry)].slot = -1;
    m_freeEntries.push_back(entry);
    --m_count;
}

template <typename Visit>
void RestingGrid::VisitCell(int cell, Visit&& visit) const {
    for (int e = m_cells[static_cast<size_t>(cell)].head; e >= 0; e = m_entries[static_cast<size_t>(e)].next)
        visit(m_entries[static_cast<size_t>(e)]);
}

void RestingGrid::Gather(const btVector3& min, const btVector3& max, std::vector<int>& out) const {
    if (m_count == 0 || !(min.x() <= max.x() && min.z() <= max.z())) return;  // empty, or NaN
    const size_t begin = out.size();
    const auto take = [&](const Entry& e) {
        if (BoxesOverlap(e.min, e.max, min, max)) out.push_back(e.slot);
    };
    // An entry lies in the column of its centre and is at most a column wide: one that overlaps
    // the box has its centre within half a column of it.
    constexpr float kHalf = 0.5f * kCell;
    const int x0 = Column(min.x() - kHalf);
    const int x1 = Column(max.x() + kHalf);
    const int z0 = Column(min.z() - kHalf);
    const int z1 = Column(max.z() + kHalf);
    const int64_t columns = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
    if (columns > m_usedCells) {
        // A box over much of the track: every cell there is, rather than every column it spans.
        for (size_t c = 0; c < m_cells.size(); ++c)
            if (m_cells[c].key != kNoKey) VisitCell(static_cast<int>(c), take);
    } else {
        for (int ix = x0; ix <= x1; ++ix) {
            for (int iz = z0; iz <= z1; ++iz) {
                const int cell = FindCell(KeyOf(ix, iz));
                if (cell >= 0) VisitCell(cell, take);
            }
        }
    }
    if (out.size() - begin > 1) std::sort(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end());
}

}  // namespace engine::physics
