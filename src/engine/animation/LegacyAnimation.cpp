/*
 * Feeds frame time to an AnimationPlayer and writes the playing clip's pose to the object's
 * transform; Read fills in the clips and settings that Awake uses to start the default clip.
 */
#include "engine/animation/LegacyAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
const Logger s_log{"Animation"};
}  // namespace

LegacyAnimation::LegacyAnimation() {
    SetTickMask(kTickUpdate);
}

bool LegacyAnimation::Play(std::string_view clip) {
    const int index = m_player.FindClip(clip);
    if (index < 0) {
        s_log.Warn("Play on '{}': no clip '{}'", GetGameObject().Name(), clip);
        return false;
    }
    m_player.Play(index);
    return true;
}

bool LegacyAnimation::Play() {
    return !m_defaultClip.empty() && Play(m_defaultClip);
}

void LegacyAnimation::Read(const Fields& fields) {
    // The clips have to be in the player before the check of "clip" below, since HasClip looks
    // there. A default that fails the check is cleared, so Awake and Play() skip it.
    m_player.SetClips(AnimationClip::ReadAll(fields, "clips"));
    fields.Get("speed", m_speed);
    fields.Get("playAutomatically", m_playAutomatically);
    if (fields.Get("clip", m_defaultClip) && !m_defaultClip.empty() && !HasClip(m_defaultClip)) {
        fields.Error("clip", "no clip '" + m_defaultClip + "' in \"clips\"");
        m_defaultClip.clear();
    }
}

void LegacyAnimation::Awake() {
    if (m_playAutomatically && !m_defaultClip.empty()) m_player.Play(m_player.FindClip(m_defaultClip));
}

void LegacyAnimation::Update(float dt) {
    m_player.Advance(dt * m_speed);
    m_player.Apply(GetTransform());
}

}  // namespace engine
