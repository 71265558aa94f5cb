#include "engine/physics/TriggerPairs.h"

#include <utility>

namespace engine::physics {

size_t TriggerPairs::Home(uint64_t key) const {
    // A 64-bit mix (splitmix's finaliser): slot numbers are small and dense, so spread them.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<size_t>(key) & (m_table.size() - 1);
}

size_t TriggerPairs::Probe(uint64_t key) const {
    const size_t mask = m_table.size() - 1;
    size_t at = Home(key);
    while (m_table[at] >= 0) {
        const Pair& p = m_pairs[static_cast<size_t>(m_table[at])];
        if (Key(p.a, p.b) == key) return at;
        at = (at + 1) & mask;
    }
    return at;
}

void TriggerPairs::Grow() {
    const size_t size = m_table.empty() ? 64 : m_table.size() * 2;
    m_table.assign(size, -1);
    for (size_t i = 0; i < m_pairs.size(); ++i)
        m_table[Probe(Key(m_pairs[i].a, m_pairs[i].b))] = static_cast<int32_t>(i);
}

void TriggerPairs::Reserve(size_t count) {
    m_pairs.reserve(count);
    while (m_table.size() < count * 2)
        Grow();
}

TriggerPairs::Pair* TriggerPairs::Find(int a, int b) {
    if (a > b) std::swap(a, b);
    if (m_table.empty()) return nullptr;
    const int32_t index = m_table[Probe(Key(a, b))];
    return index < 0 ? nullptr : &m_pairs[static_cast<size_t>(index)];
}

TriggerPairs::Pair& TriggerPairs::Touch(int a, int b, uint64_t step, bool& created) {
    if (a > b) std::swap(a, b);
    // Keep the table at most half full so probes stay short.
    if ((m_pairs.size() + 1) * 2 > m_table.size()) Grow();
    const size_t at = Probe(Key(a, b));
    created = m_table[at] < 0;
    if (created) {
        m_table[at] = static_cast<int32_t>(m_pairs.size());
        m_pairs.push_back(Pair{a, b, step, true});
    }
    Pair& p = m_pairs[static_cast<size_t>(m_table[at])];
    p.touchedStep = step;
    return p;
}

void TriggerPairs::EraseTableSlot(size_t at) {
    // Backward-shift deletion: later entries of the same probe run move up, so no tombstones are
    // left to slow the probes down.
    const size_t mask = m_table.size() - 1;
    size_t hole = at;
    size_t next = (hole + 1) & mask;
    while (m_table[next] >= 0) {
        const Pair& p = m_pairs[static_cast<size_t>(m_table[next])];
        const size_t home = Home(Key(p.a, p.b));
        // Move the entry into the hole unless its home lies cyclically in (hole, next].
        const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!homeBetween) {
            m_table[hole] = m_table[next];
            hole = next;
        }
        next = (next + 1) & mask;
    }
    m_table[hole] = -1;
}

void TriggerPairs::RemoveAt(int index) {
    const size_t i = static_cast<size_t>(index);
    EraseTableSlot(Probe(Key(m_pairs[i].a, m_pairs[i].b)));
    const size_t last = m_pairs.size() - 1;
    if (i != last) {
        m_pairs[i] = m_pairs[last];
        m_table[Probe(Key(m_pairs[i].a, m_pairs[i].b))] = static_cast<int32_t>(i);
    }
    m_pairs.pop_back();
}

void TriggerPairs::RemoveAllOf(int slot) {
    for (int i = 0; i < Size();) {
        if (m_pairs[static_cast<size_t>(i)].a == slot || m_pairs[static_cast<size_t>(i)].b == slot) {
            RemoveAt(i);
        } else {
            ++i;
        }
    }
}

void TriggerPairs::Clear() {
    m_pairs.clear();
    m_table.assign(m_table.size(), -1);
}

}  // namespace engine::physics
