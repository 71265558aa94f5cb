// Plays keyframed clips on the child transforms of one object, with cross-fades between them.
// The machinery behind Animator and LegacyAnimation; it is not a component.
//
// Binding. Every track path of every clip names one target; targets are looked up once, their
// Transform pointers cached, and looked up again when a bound target is destroyed (every frame
// until a replacement turns up), when a clip starts while some path is unmatched, or when
// Rebind() is called. Each target remembers its rest pose (its local values when first bound).
// Only the channels (position, rotation, scale) that some clip animates are ever written.
//
// Cost. Pose buffers are sized when clips are set; a frame samples at most two clips and writes
// the targets, allocating nothing.
//
// Put off poses. Defer() stands for an Apply whose sampling and writing wait until the pose is
// needed: the next call that reads the pose (PoseOf), changes what a frame would compute (Play,
// CrossFade, Stop, clips, muting, binding) or ApplyPending() first does the put-off Apply, so
// whatever reads the pose or the targets then sees what applying every frame would have left.
// Only the targets' own values wait; nothing else of the player does.
#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/core/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class AnimationPlayer {
public:
    // Takes the clips and lays out the targets; any running clip stops.
    void SetClips(std::vector<AnimationClip> clips);
    void AddClip(AnimationClip clip);
    const std::vector<AnimationClip>& Clips() const { return m_clips; }
    int FindClip(std::string_view name) const;

    // Starts clip `index` at once at `normalizedTime` of its length, dropping any cross-fade.
    void Play(int index, float normalizedTime = 0.0f);
    // Starts clip `index` from its beginning and blends into it from the pose being shown, over
    // `seconds` of play time. A cross-fade during a cross-fade starts from the blended pose.
    void CrossFade(int index, float seconds);
    void Stop();

    // Advances play time by dt (already multiplied by the playback speed).
    void Advance(float dt);
    // Binds the targets under `root` when needed, samples the pose and writes it.
    void Apply(Transform& root);
    // Binds like Apply and leaves the sampling and writing of this frame's pose for later (see
    // the header comment).
    void Defer(Transform& root);
    // Does the Apply that Defer put off, if any.
    void ApplyPending();
    // Binds the targets under `root` unless they are bound and alive.
    void EnsureBound(Transform& root);
    void Rebind() {
        ApplyPending();
        m_bound = false;
    }
    // Some object in an animated subtree is watched by the physics world (a collider or a body
    // there is in play): the pose moves something the simulation reads.
    bool MovesPhysics() const;
    // Colliders or bodies were added under the targets: looked for again at the next binding
    // check.
    void FindPhysicalAgain() { m_physicalStale = true; }

    int Current() const { return m_current.clip; }
    const std::string& CurrentName() const;
    // Play time of the current clip over its length: past 1 for a looping clip in its later
    // rounds, held at 1 for a finished one; 0 when nothing plays.
    float NormalizedTime() const;
    bool InTransition() const { return m_fading; }
    // Whether the current clip loops or has not reached its end.
    bool IsPlaying() const;

    // A target left alone by Apply (its pose is still sampled): the ragdoll keeps its limp
    // parts this way.
    void SetMuted(const Transform& target, bool muted);
    // The pose the player last computed for `target` (after Apply), whether or not it was
    // written. False when no clip animates that object.
    bool PoseOf(const Transform& target, LocalPose& out);

    // An object under the targets whose collider or body is moved with the pose: its life
    // block and transform, read every frame by MovesPhysics.
    struct PhysicalObject {
        std::shared_ptr<detail::LifeBlock> life;
        const Transform* transform = nullptr;
    };

private:
    enum Channel : unsigned char { kPosition = 1, kRotation = 2, kScale = 4 };
    struct Target {
        std::string path;
        unsigned char channels = 0;  // animated by some clip
        bool muted = false;
        bool bound = false;
        bool warned = false;  // about a path that names no object
        bool lost = false;    // was bound; its object was destroyed
        Handle<GameObject> object;
        Transform* transform = nullptr;
        LocalPose rest;
    };
    struct PlayState {
        int clip = -1;
        float time = 0.0f;
    };

    int TargetFor(const std::string& path);
    void Bind(Transform& root);
    bool TargetsAlive() const;
    void RetryMissing();
    void Sample(const PlayState& state, std::vector<LocalPose>& out) const;
    void ComputeAndWrite();
    void FindPhysical();
    void ResizePoses();

    std::vector<AnimationClip> m_clips;
    std::vector<Target> m_targets;
    PlayState m_current;
    PlayState m_previous;  // the clip faded out of, unless m_fromSnapshot
    bool m_fading = false;
    bool m_fromSnapshot = false;
    float m_fadeElapsed = 0.0f;
    float m_fadeDuration = 0.0f;
    bool m_bound = false;
    // What TargetsAlive reads, as the last Bind left it: the life blocks of the bound targets'
    // objects, and whether a target was lost.
    std::vector<std::shared_ptr<detail::LifeBlock>> m_boundLives;
    bool m_anyLost = false;
    bool m_hasPose = false;
    bool m_pending = false;  // an Apply was put off (Defer)
    // Objects under the targets that carry colliders or bodies, found when binding.
    std::vector<PhysicalObject> m_physical;
    bool m_physicalStale = false;
    std::vector<LocalPose> m_from;
    std::vector<LocalPose> m_to;
    std::vector<LocalPose> m_snapshot;
    std::vector<LocalPose> m_pose;  // what was last computed
};

}  // namespace engine
