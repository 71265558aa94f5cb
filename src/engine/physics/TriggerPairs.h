// The set of collider pairs in trigger contact, keyed by their two slot numbers. A dense array
// (walked every step) with an open-addressing index beside it, so that finding, adding and
// dropping a pair never allocates once the table has grown to the level's needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics {

class TriggerPairs {
public:
    struct Pair {
        int a = -1;  // the smaller slot
        int b = -1;
        uint64_t touchedStep = 0;  // last step in which the shapes were seen touching
        bool fresh = true;         // not yet announced with an Enter
    };

    // The pair of slots a and b (any order), added when new. `created` tells which.
    Pair& Touch(int a, int b, uint64_t step, bool& created);
    Pair* Find(int a, int b);
    // Drops the pair at `index`; the last pair takes its place.
    void RemoveAt(int index);
    // Drops every pair that has `slot` on one side.
    void RemoveAllOf(int slot);
    void Clear();
    // Room for `count` pairs without growing.
    void Reserve(size_t count);

    int Size() const { return static_cast<int>(m_pairs.size()); }
    Pair& At(int index) { return m_pairs[static_cast<size_t>(index)]; }
    const Pair& At(int index) const { return m_pairs[static_cast<size_t>(index)]; }

private:
    static uint64_t Key(int a, int b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }
    size_t Home(uint64_t key) const;
    // Index slot of the table holding `key`, or of the empty slot where it would go.
    size_t Probe(uint64_t key) const;
    void Grow();
    void EraseTableSlot(size_t at);

    std::vector<Pair> m_pairs;
    std::vector<int32_t> m_table;  // index into m_pairs, or -1 when empty
};

}  // namespace engine::physics
