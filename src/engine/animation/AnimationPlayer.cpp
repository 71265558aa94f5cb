#include "engine/animation/AnimationPlayer.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace engine {

namespace {
const Logger s_log{"Animation"};

void CollectPhysical(GameObject& object, std::vector<AnimationPlayer::PhysicalObject>& out) {
    if (object.GetComponent<Collider>() || object.GetComponent<RigidBody>())
        out.push_back({object.Life(), &object.GetTransform()});
    for (const auto& child : object.Children())
        CollectPhysical(*child, out);
}
}  // namespace

// Tracks with the same path share one target, even across clips. The list only grows until
// SetClips clears it, so the indices stored in tracks stay valid.
int AnimationPlayer::TargetFor(const std::string& path) {
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].path == path) return static_cast<int>(i);
    m_targets.push_back(Target{});
    m_targets.back().path = path;
    return static_cast<int>(m_targets.size() - 1);
}

void AnimationPlayer::ResizePoses() {
    const size_t n = m_targets.size();
    m_from.assign(n, LocalPose{});
    m_to.assign(n, LocalPose{});
    m_snapshot.assign(n, LocalPose{});
    m_pose.assign(n, LocalPose{});
    // The buffers now hold default poses, which CrossFade and PoseOf must not take for computed
    // ones.
    m_hasPose = false;
}

void AnimationPlayer::SetClips(std::vector<AnimationClip> clips) {
    ApplyPending();
    m_clips.clear();
    m_targets.clear();
    m_boundLives.clear();
    m_anyLost = false;
    m_current = PlayState{};
    m_previous = PlayState{};
    m_fading = false;
    for (AnimationClip& clip : clips)
        AddClip(std::move(clip));
}

void AnimationPlayer::AddClip(AnimationClip clip) {
    ApplyPending();
    for (AnimationTrack& track : clip.tracks) {
        track.target = TargetFor(track.path);
        Target& target = m_targets[static_cast<size_t>(track.target)];
        if (!track.position.Empty()) target.channels |= kPosition;
        if (!track.rotation.Empty()) target.channels |= kRotation;
        if (!track.scale.Empty()) target.channels |= kScale;
    }
    // A clip of the same name replaces the old one, so code can override an asset's clip.
    const int existing = FindClip(clip.name);
    if (existing >= 0) {
        m_clips[static_cast<size_t>(existing)] = std::move(clip);
    } else {
        m_clips.push_back(std::move(clip));
    }
    ResizePoses();
    m_bound = false;
}

int AnimationPlayer::FindClip(std::string_view name) const {
    for (size_t i = 0; i < m_clips.size(); ++i)
        if (m_clips[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& AnimationPlayer::CurrentName() const {
    static const std::string kNone;
    return m_current.clip < 0 ? kNone : m_clips[static_cast<size_t>(m_current.clip)].name;
}

float AnimationPlayer::NormalizedTime() const {
    if (m_current.clip < 0) return 0.0f;
    const AnimationClip& clip = m_clips[static_cast<size_t>(m_current.clip)];
    // A clip without length counts as finished. Otherwise, at length 0.6 and play time 1.5, a
    // looping clip gives 2.5 and a one-shot gives 1.
    if (clip.length <= 0.0f) return 1.0f;
    const float n = m_current.time / clip.length;
    return clip.loop ? n : std::min(n, 1.0f);
}

bool AnimationPlayer::IsPlaying() const {
    if (m_current.clip < 0) return false;
    const AnimationClip& clip = m_clips[static_cast<size_t>(m_current.clip)];
    return clip.loop || m_current.time < clip.length;
}

void AnimationPlayer::Play(int index, float normalizedTime) {
    // Negative: no such clip (FindClip of a name the file lacks). Past the end: never from FindClip.
    KIV_ASSERT(index < static_cast<int>(m_clips.size()));
    if (index < 0 || index >= static_cast<int>(m_clips.size())) return;
    ApplyPending();
    m_current.clip = index;
    m_current.time = normalizedTime * m_clips[static_cast<size_t>(index)].length;
    m_fading = false;
    RetryMissing();
}

void AnimationPlayer::CrossFade(int index, float seconds) {
    KIV_ASSERT(index < static_cast<int>(m_clips.size()));
    if (index < 0 || index >= static_cast<int>(m_clips.size())) return;
    // The snapshot below is the pose of the last frame.
    ApplyPending();
    if (seconds <= 0.0f || m_current.clip < 0) {
        Play(index);
        return;
    }
    if (m_fading && m_hasPose) {
        // Interrupted: fade on from what is on screen now, frozen.
        m_snapshot = m_pose;
        m_fromSnapshot = true;
    } else {
        m_previous = m_current;
        m_fromSnapshot = false;
    }
    m_current = PlayState{index, 0.0f};
    RetryMissing();
    m_fading = true;
    m_fadeElapsed = 0.0f;
    m_fadeDuration = seconds;
}

void AnimationPlayer::Stop() {
    ApplyPending();
    m_current = PlayState{};
    m_fading = false;
}

void AnimationPlayer::Advance(float dt) {
    if (m_current.clip < 0) return;
    m_current.time += dt;
    if (!m_fading) return;
    if (!m_fromSnapshot) m_previous.time += dt;
    m_fadeElapsed += dt;
    // From here Apply samples the current clip alone, which matches a blend weight of 1.
    if (m_fadeElapsed >= m_fadeDuration) m_fading = false;
}

bool AnimationPlayer::TargetsAlive() const {
    // A lost target (its object destroyed) is looked for every frame until a new one turns up;
    // a path that never matched is looked for again only when a clip is started. Asked every
    // frame of every animated body: the bound targets' life blocks are kept side by side.
    if (m_anyLost) return false;
    for (const auto& life : m_boundLives)
        if (!life->object) return false;
    return true;
}

void AnimationPlayer::RetryMissing() {
    // Clearing m_bound makes the next EnsureBound search again, since a missing child may have
    // been added in the meantime.
    for (const Target& t : m_targets)
        if (!t.bound) m_bound = false;
}

void AnimationPlayer::Bind(Transform& root) {
    for (Target& t : m_targets) {
        if (t.bound && t.object) continue;
        Transform* found = t.path.empty() ? &root : root.Find(t.path);
        if (!found) {
            if (!t.warned) {
                s_log.Warn("'{}': no child '{}' for an animation track; the track is ignored",
                           root.GetGameObject().Name(), t.path);
                t.warned = true;
            }
            t.lost = t.lost || t.bound;
            t.bound = false;
            t.transform = nullptr;
            t.object.Reset();
            continue;
        }
        // A newly found object (first bind, or a replacement for a destroyed one) brings its
        // own rest pose.
        t.bound = true;
        t.lost = false;
        t.object = Handle<GameObject>(&found->GetGameObject());
        t.transform = found;
        t.rest = LocalPose{found->LocalPosition(), found->LocalRotation(), found->LocalScale()};
    }
    m_boundLives.clear();
    m_anyLost = false;
    for (const Target& t : m_targets) {
        if (t.bound) m_boundLives.push_back(t.object.LifeBlock());
        m_anyLost = m_anyLost || t.lost;
    }
    m_bound = true;
    FindPhysical();
}

void AnimationPlayer::FindPhysical() {
    m_physicalStale = false;
    m_physical.clear();
    for (const Target& t : m_targets) {
        if (!t.bound) continue;
        // A target under another target is walked with that one.
        bool nested = false;
        for (const Target& other : m_targets)
            nested = nested || (other.bound && other.transform != t.transform &&
                                t.transform->IsChildOf(*other.transform));
        if (!nested) CollectPhysical(t.transform->GetGameObject(), m_physical);
    }
}

bool AnimationPlayer::MovesPhysics() const {
    // The physics world listens to exactly the objects whose colliders or bodies are in play.
    for (const PhysicalObject& p : m_physical)
        if (p.life->object && p.transform->Listener()) return true;
    return false;
}

void AnimationPlayer::Sample(const PlayState& state, std::vector<LocalPose>& out) const {
    // Starting from rest gives channels this clip doesn't animate their rest value; otherwise they
    // would keep what the buffer held from an earlier sample.
    for (size_t i = 0; i < m_targets.size(); ++i)
        out[i] = m_targets[i].rest;
    const AnimationClip& clip = m_clips[static_cast<size_t>(state.clip)];
    const float t = clip.ClipTime(state.time);
    for (const AnimationTrack& track : clip.tracks) {
        LocalPose& pose = out[static_cast<size_t>(track.target)];
        if (!track.position.Empty()) pose.position = track.position.Sample(t);
        // The angles are interpolated first and converted afterwards, which lets a key turn
        // through more than half a circle.
        if (!track.rotation.Empty()) pose.rotation = math::EulerToQuat(track.rotation.Sample(t));
        if (!track.scale.Empty()) pose.scale = track.scale.Sample(t);
    }
}

void AnimationPlayer::EnsureBound(Transform& root) {
    if (!m_bound || !TargetsAlive()) {
        Bind(root);
    } else if (m_physicalStale) {
        FindPhysical();
    }
}

void AnimationPlayer::Apply(Transform& root) {
    EnsureBound(root);
    m_pending = false;
    if (m_current.clip < 0) return;
    ComputeAndWrite();
}

void AnimationPlayer::Defer(Transform& root) {
    EnsureBound(root);
    m_pending = false;
    if (m_current.clip < 0) return;
    // Physics reads what the pose moves: its objects must be where they belong at every step.
    if (MovesPhysics()) {
        ComputeAndWrite();
    } else {
        m_pending = true;
    }
}

void AnimationPlayer::ApplyPending() {
    if (!m_pending) return;
    m_pending = false;
    ComputeAndWrite();
}

void AnimationPlayer::ComputeAndWrite() {
    if (m_fading) {
        if (!m_fromSnapshot) Sample(m_previous, m_from);
        const std::vector<LocalPose>& from = m_fromSnapshot ? m_snapshot : m_from;
        Sample(m_current, m_to);
        const float w = std::clamp(m_fadeElapsed / m_fadeDuration, 0.0f, 1.0f);
        for (size_t i = 0; i < m_targets.size(); ++i) {
            m_pose[i].position = glm::mix(from[i].position, m_to[i].position, w);
            m_pose[i].rotation = glm::normalize(glm::slerp(from[i].rotation, m_to[i].rotation, w));
            m_pose[i].scale = glm::mix(from[i].scale, m_to[i].scale, w);
        }
    } else {
        Sample(m_current, m_pose);
    }
    m_hasPose = true;

    for (size_t i = 0; i < m_targets.size(); ++i) {
        const Target& t = m_targets[i];
        // A put-off pose can meet a target destroyed since it was bound.
        if (!t.bound || t.muted || !t.object) continue;
        const LocalPose& p = m_pose[i];
        Transform& tr = *t.transform;
        // Unchanged values are not written: a write bumps the transform's version, and physics
        // and rendering resync whatever changed.
        if ((t.channels & kPosition) && tr.LocalPosition() != p.position) tr.SetLocalPosition(p.position);
        if ((t.channels & kRotation) && tr.LocalRotation() != p.rotation) tr.SetLocalRotation(p.rotation);
        if ((t.channels & kScale) && tr.LocalScale() != p.scale) tr.SetLocalScale(p.scale);
    }
}

void AnimationPlayer::SetMuted(const Transform& target, bool muted) {
    ApplyPending();
    for (Target& t : m_targets)
        if (t.bound && t.transform == &target) t.muted = muted;
}

bool AnimationPlayer::PoseOf(const Transform& target, LocalPose& out) {
    ApplyPending();
    if (!m_hasPose || m_current.clip < 0) return false;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        const Target& t = m_targets[i];
        if (!t.bound || t.transform != &target) continue;
        out = m_pose[i];
        return true;
    }
    return false;
}

}  // namespace engine
