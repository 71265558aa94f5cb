// The last world placement an entity wrote to a transform, so that writing the same one again
// is skipped. A transform whose version has not moved since the write was touched by nobody, and
// neither were its parents (a parent's change moves its children's versions too): it already
// holds exactly what the same write would give, so the write, its walk down the subtree and the
// physics and render resyncs it would cause can all be left out.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <cstring>

namespace KivSpace {

class PlacedTransform {
public:
    // Writes the world position unless it is the one written last and the transform is untouched.
    void SetPosition(engine::Transform& t, const engine::Vec3& position) {
        if (!m_rotated && Same(position, m_position) && Untouched(t)) return;
        t.SetPosition(position);
        Remember(t, position, false, m_rotation);
    }

    void SetPositionAndRotation(engine::Transform& t, const engine::Vec3& position,
                                const engine::Quat& rotation) {
        if (m_rotated && Same(position, m_position) && Same(rotation, m_rotation) && Untouched(t)) return;
        t.SetPositionAndRotation(position, rotation);
        Remember(t, position, true, rotation);
    }

    // The next write goes through whatever it is (a reused entity's transform was moved since).
    void Forget() { m_target = nullptr; }

private:
    // Asked last: the values differ on most writes (a moving piece), and their bits are cheaper
    // to compare than a dirty transform's version is to work out.
    bool Untouched(const engine::Transform& t) const { return m_target == &t && t.Version() == m_version; }
    // Bit for bit: a write of -0 after +0 is a different write.
    template <typename T>
    static bool Same(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    void Remember(const engine::Transform& t, const engine::Vec3& position, bool rotated,
                  const engine::Quat& rotation) {
        m_target = &t;
        m_rotated = rotated;
        m_version = t.Version();
        m_position = position;
        m_rotation = rotation;
    }

    const engine::Transform* m_target = nullptr;
    bool m_rotated = false;
    unsigned m_version = 0;
    engine::Vec3 m_position{0.0f};
    engine::Quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace KivSpace
