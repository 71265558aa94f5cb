// A simple clip player for objects that need no states or blending (effects, props): named
// clips, one playing at a time. Same clip format as the Animator (engine/animation/AnimationClip.h):
//
//   { "type": "LegacyAnimation", "clip": "Spin", "playAutomatically": true,
//     "clips": { "Spin": { "loop": true, "length": 1, "tracks": [ ... ] } } }
//
// With "playAutomatically" (default true) the "clip" starts when the object first wakes.
#pragma once

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace engine {

class LegacyAnimation : public Component {
public:
    LegacyAnimation();

    // Starts `clip` from its beginning; false (after a warning naming it) when there is none.
    bool Play(std::string_view clip);
    // Starts the default clip; false when there is none.
    bool Play();
    void Stop() { m_player.Stop(); }
    // A clip is playing: a looping one, or a one-shot that has not reached its end.
    bool IsPlaying() const { return m_player.IsPlaying(); }
    bool IsPlaying(std::string_view clip) const { return IsPlaying() && m_player.CurrentName() == clip; }
    bool HasClip(std::string_view clip) const { return m_player.FindClip(clip) >= 0; }
    void AddClip(AnimationClip clip) { m_player.AddClip(std::move(clip)); }

    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    void Read(const Fields& fields) override;
    void Awake() override;
    void Update(float dt) override;

private:
    AnimationPlayer m_player;
    std::string m_defaultClip;
    bool m_playAutomatically = true;
    float m_speed = 1.0f;
};

}  // namespace engine
