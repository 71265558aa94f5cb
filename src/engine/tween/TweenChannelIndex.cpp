#include "engine/tween/TweenChannelIndex.h"

#include "engine/core/Assert.h"

namespace engine {

namespace {
constexpr size_t kInitialEntries = 256;
}  // namespace

TweenChannelIndex::TweenChannelIndex() : m_entries(kInitialEntries) {}

size_t TweenChannelIndex::Home(const Object* key, uint8_t channel) const {
    // Objects are at least 16-byte aligned; the low bits carry nothing.
    const uint64_t h =
        ((reinterpret_cast<uintptr_t>(key) >> 4) ^ (uint64_t{channel} << 56)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (m_entries.size() - 1);
}

uint32_t TweenChannelIndex::Find(const Object* key, uint8_t channel) const {
    const size_t mask = m_entries.size() - 1;
    for (size_t i = Home(key, channel);; i = (i + 1) & mask) {
        const Entry& e = m_entries[i];
        if (!e.key) return kNone;
        if (e.key == key && e.channel == channel) return e.record;
    }
}

void TweenChannelIndex::Insert(const Object* key, uint8_t channel, uint32_t record) {
    if (static_cast<size_t>(m_count + 1) * 2 > m_entries.size()) Grow();
    const size_t mask = m_entries.size() - 1;
    size_t i = Home(key, channel);
    while (m_entries[i].key)
        i = (i + 1) & mask;
    m_entries[i] = Entry{key, channel, record};
    ++m_count;
}

void TweenChannelIndex::Erase(const Object* key, uint8_t channel) {
    const size_t mask = m_entries.size() - 1;
    size_t i = Home(key, channel);
    while (m_entries[i].key && !(m_entries[i].key == key && m_entries[i].channel == channel))
        i = (i + 1) & mask;
    // Only a released exclusive tween erases, and each one was inserted when it began.
    KIV_ASSERT(m_entries[i].key);
    if (!m_entries[i].key) return;
    // Backward-shift deletion: pull later entries of the probe run into the hole so that every
    // entry stays reachable from its home without tombstones.
    size_t hole = i;
    for (size_t j = (i + 1) & mask; m_entries[j].key; j = (j + 1) & mask) {
        const size_t home = Home(m_entries[j].key, m_entries[j].channel);
        // Move j into the hole unless its home lies cyclically in (hole, j].
        const bool homeBetween = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!homeBetween) {
            m_entries[hole] = m_entries[j];
            hole = j;
        }
    }
    m_entries[hole] = Entry{};
    --m_count;
}

void TweenChannelIndex::Grow() {
    std::vector<Entry> old(m_entries.size() * 2);
    old.swap(m_entries);
    m_count = 0;
    for (const Entry& e : old)
        if (e.key) Insert(e.key, e.channel, e.record);
}

}  // namespace engine
