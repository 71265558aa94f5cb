#include "engine/animation/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
const Logger s_log{"Animator"};
}  // namespace

Animator::Animator() {
    SetTickMask(kTickUpdate);
}

int Animator::StateOrWarn(std::string_view state, const char* operation) const {
    const int index = m_player.FindClip(state);
    if (index < 0) s_log.Warn("{} on '{}': no state '{}'", operation, GetGameObject().Name(), state);
    return index;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const int index = StateOrWarn(state, "Play");
    if (index >= 0) m_player.Play(index, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float normalizedTransitionDuration) {
    const int index = StateOrWarn(state, "CrossFade");
    if (index < 0) return;
    // The target state's length sets the scale: 0.1 of a 0.6 s state is a 0.06 s fade, and a state
    // of zero length switches at once.
    const float length = m_player.Clips()[static_cast<size_t>(index)].length;
    CrossFadeTo(index, normalizedTransitionDuration * length);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds) {
    const int index = StateOrWarn(state, "CrossFade");
    if (index >= 0) CrossFadeTo(index, seconds);
}

void Animator::CrossFadeTo(int index, float seconds) {
    // A run cycle asked for again by each movement state must not hitch back to its start.
    if (index == m_player.Current() && m_player.Clips()[static_cast<size_t>(index)].loop) return;
    m_player.CrossFade(index, seconds);
}

void Animator::SetMuted(const Transform& target, bool muted) {
    // Binding may take in new targets, which the last frame's pose did not reach.
    m_player.ApplyPending();
    m_player.EnsureBound(GetTransform());
    m_player.SetMuted(target, muted);
}

void Animator::Read(const Fields& fields) {
    m_player.SetClips(AnimationClip::ReadAll(fields, "states"));
    fields.Get("speed", m_speed);
    // Needs the clips loaded above, since HasState searches them. An unknown name is cleared, so
    // Awake starts nothing.
    if (fields.Get("defaultState", m_defaultState) && !m_defaultState.empty() && !HasState(m_defaultState)) {
        fields.Error("defaultState", "no state '" + m_defaultState + "' in \"states\"");
        m_defaultState.clear();
    }
}

void Animator::Awake() {
    // A state that is already playing by now takes precedence over the default.
    if (!m_defaultState.empty() && m_player.Current() < 0) m_player.Play(m_player.FindClip(m_defaultState));
}

void Animator::Update(float dt) {
    m_player.Advance(dt * m_speed);
    // Where nothing draws, only the ragdoll and physics ever look at the limbs: the pose waits
    // for them (see AnimationPlayer), and play time and states run on all the same.
    if (GetEngine().FramesDrawn()) {
        m_player.Apply(GetTransform());
    } else {
        m_player.Defer(GetTransform());
    }
}

}  // namespace engine
