// Which tween runs on which property of which target: an open-addressing hash set keyed by
// (target, property), so starting a tween finds the one it replaces without walking every
// running tween. Internal to the tween system. It allocates only when it has to grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

class TweenChannelIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    TweenChannelIndex();
    // The record running on (key, channel), or kNone.
    uint32_t Find(const Object* key, uint8_t channel) const;
    // (key, channel) must not be present.
    void Insert(const Object* key, uint8_t channel, uint32_t record);
    void Erase(const Object* key, uint8_t channel);
    int Count() const { return m_count; }

private:
    struct Entry {
        const Object* key = nullptr;  // null: empty
        uint8_t channel = 0;
        uint32_t record = kNone;
    };
    size_t Home(const Object* key, uint8_t channel) const;
    void Grow();

    std::vector<Entry> m_entries;  // size a power of two, at most half full
    int m_count = 0;
};

}  // namespace engine
