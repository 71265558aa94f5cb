// Plays named animation states on an object's children, switching at once (Play) or blending
// from one to the next (CrossFade). The states are keyframed clips read from the component's
// fields in the entity asset (format: engine/animation/AnimationClip.h):
//
//   { "type": "Animator", "defaultState": "Ani_Stop", "speed": 1,
//     "states": { "Ani_Stop": { ... }, "Ani_Run": { "loop": true, "length": 0.6, "tracks": [ ... ] } } }
//
// It advances by the scaled frame time times `speed` in its Update. Asking for a state it does
// not have logs a warning naming the state and changes nothing.
//
// While the engine draws no frames (headless runs) the pose of a frame is sampled and written
// only when something reads it: AnimatedPose, any change of state, SetMuted, ApplyPending, or a
// frame in which the physics world watches an object under an animated one. Code that brings a
// collider or a body into play under an animated object calls ApplyPending first (and
// PhysicsChanged when it added the component after the first frame), as the ragdoll does.
#pragma once

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace engine {

class Animator : public Component {
public:
    Animator();

    // Switches to `state` at once, from `normalizedTime` of its length.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    // Blends from the pose being shown into `state` (started from its beginning) over
    // `normalizedTransitionDuration` of the target state's length (0.1: a tenth of it).
    // Cross-fading to the state already playing does nothing when that state loops (it keeps
    // running); a one-shot state restarts, blending from where it was.
    void CrossFade(std::string_view state, float normalizedTransitionDuration);
    // The same with the transition in seconds of play time.
    void CrossFadeInFixedTime(std::string_view state, float seconds);

    bool HasState(std::string_view state) const { return m_player.FindClip(state) >= 0; }
    // The state playing (the target of a running cross-fade); empty before anything played.
    const std::string& CurrentStateName() const { return m_player.CurrentName(); }
    bool IsCurrentState(std::string_view state) const { return m_player.CurrentName() == state; }
    // See AnimationPlayer::NormalizedTime.
    float NormalizedTime() const { return m_player.NormalizedTime(); }
    bool IsInTransition() const { return m_player.InTransition(); }

    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    // States made in code; a state of the same name is replaced.
    void AddState(AnimationClip clip) { m_player.AddClip(std::move(clip)); }
    // Looks the track targets up again (after moving children around).
    void Rebind() { m_player.Rebind(); }

    // For the ragdoll: leave `target` alone while physics moves it, and read the pose the
    // animation wants for it.
    void SetMuted(const Transform& target, bool muted);
    bool AnimatedPose(const Transform& target, LocalPose& out) { return m_player.PoseOf(target, out); }
    // Writes a pose put off while nothing draws (see the header comment).
    void ApplyPending() { m_player.ApplyPending(); }
    // Colliders or bodies came under the animated objects: looked for again at the next frame.
    void PhysicsChanged() { m_player.FindPhysicalAgain(); }

    void Read(const Fields& fields) override;
    void Awake() override;
    void Update(float dt) override;

private:
    int StateOrWarn(std::string_view state, const char* operation) const;
    void CrossFadeTo(int index, float seconds);

    AnimationPlayer m_player;
    std::string m_defaultState;
    float m_speed = 1.0f;
};

}  // namespace engine
