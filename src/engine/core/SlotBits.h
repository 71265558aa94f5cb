// One bit per slot of a list, with a fast search for the next set one: passes over long lists
// in which few slots take part (resting foods, full spots) jump from one to the next a word at
// a time instead of visiting every slot.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SlotBits {
public:
    // True when the bit changed.
    bool Set(size_t slot, bool on) {
        if (slot / 64 >= m_words.size()) {
            if (!on) return false;
            m_words.resize(slot / 64 + 1, 0);
        }
        uint64_t& word = m_words[slot / 64];
        const uint64_t bit = uint64_t{1} << (slot % 64);
        if (((word & bit) != 0) == on) return false;
        word ^= bit;
        return true;
    }
    bool Test(size_t slot) const {
        return slot / 64 < m_words.size() && (m_words[slot / 64] >> (slot % 64) & 1) != 0;
    }
    // The first set slot from `from` on, or `end` if none is before it.
    size_t Next(size_t from, size_t end) const {
        size_t word = from / 64;
        if (word >= m_words.size()) return end;
        uint64_t bits = m_words[word] & (~uint64_t{0} << (from % 64));
        while (bits == 0) {
            if (++word >= m_words.size()) return end;
            bits = m_words[word];
        }
        return std::min(end, word * 64 + static_cast<size_t>(std::countr_zero(bits)));
    }
    // Drops every slot from `size` on.
    void Truncate(size_t size) {
        m_words.resize(std::min(m_words.size(), (size + 63) / 64));
        if (size % 64 != 0 && m_words.size() == (size + 63) / 64)
            m_words.back() &= (uint64_t{1} << (size % 64)) - 1;
    }
    void Clear() { m_words.clear(); }

private:
    std::vector<uint64_t> m_words;
};

}  // namespace engine
