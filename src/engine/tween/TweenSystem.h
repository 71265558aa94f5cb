// Tweens: short property animations started from code (a punch of a body's scale, a food popping
// in, a guard spinning and jumping away, a form fading). The system is an engine system that
// advances every running tween once per frame in its Update, and a service that components reach
// with GetEngine().GetService<engine::TweenSystem>().
//
//   auto* tweens = GetEngine().GetService<engine::TweenSystem>();
//   tweens->ScaleTo(t, engine::Vec3(1.0f), 0.3f, engine::Ease::InOutBack)
//       .SetDelay(0.1f)
//       .OnComplete([&t] { t.SetLocalScale(engine::Vec3(1.0f)); });
//
// Rules (one place, so callers can rely on them):
// - Time. Tweens run on the scaled frame time (Time::deltaTime); SetUnscaled() makes one run on
//   the real frame time instead. A delay counts on the same clock before the tween starts.
// - Start values are read when the tween starts, that is after its delay, not when it is made.
// - End values are written exactly: a finished tween leaves its target at the target value (the
//   start scale for a punch, the end point for a jump), whatever the frame times were.
// - Spaces. Scale tweens work on the local scale; move, jump and rotate tweens on the world
//   position and rotation. Rotation goes the shortest way between the two orientations.
// - One tween per property. A new scale, position, rotation or alpha tween on a target replaces
//   the one already running on that property of that target; the replaced one ends at once,
//   where it is, without its completion callback. Generic To() tweens never replace each other.
// - Completion callbacks run once, from the system's Update, after the end value is written. A
//   callback may start or kill tweens.
// - Lifetime. Targets are held through weak handles. A tween whose target object is destroyed
//   or deactivated (or whose owner component is destroyed) ends on the next update, silently:
//   its completion callback does NOT run, since whatever it would touch may be gone or asleep.
//   Kill(target) ends a target's tweens the same way; Kill(target, true) first jumps them to
//   their end values and runs their callbacks.
// - Cost. Tween records are pooled and reused, and callbacks are stored inline in them (a capture
//   too big for that does not compile): a steady frame allocates nothing, and starting a tween
//   allocates only when the pool must grow.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenChannelIndex.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class GameObject;
class ITweenAlpha;
class Object;
class Transform;
class TweenSystem;

// Tween callbacks live in the tween record itself (see InplaceFunction): a completion callback
// or a getter and setter start and finish tweens in play without touching the heap.
using TweenCallback = InplaceFunction<void()>;
using TweenGetter = InplaceFunction<float()>;
using TweenSetter = InplaceFunction<void(float)>;

// A weak reference to one running tween, for chaining its options and for stopping it. It turns
// inactive (and every call on it does nothing) once the tween has ended for any reason. It must
// not outlive its system.
class Tween {
public:
    Tween() = default;

    bool IsActive() const;
    // Seconds to wait before starting (only before the tween has started).
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // Run on the real frame time, ignoring the time scale.
    Tween& SetUnscaled(bool unscaled = true);
    Tween& OnComplete(TweenCallback callback);
    // Ends the tween where it is; with `complete`, at its end value and with its callback.
    void Kill(bool complete = false);

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, uint32_t index, uint32_t generation)
        : m_system(system), m_index(index), m_generation(generation) {}

    TweenSystem* m_system = nullptr;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

class TweenSystem final : public EngineSystem {
public:
    // Registers itself on `engine` as a system (at `order`) and as the TweenSystem service, and
    // unregisters itself when destroyed; it must die before the engine does.
    explicit TweenSystem(Engine& engine, int order = 0);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Transform tweens ---------------------------------------------------------------------------
    // The local scale swings around its start value `vibrato` times (half swings) with a linearly
    // decaying amplitude `punch`, and returns to exactly the start value. `elasticity` (0..1)
    // scales the swings below the start: 1 swings as far below as above, 0 never goes below.
    // The ease does not apply to a punch.
    Tween PunchScale(Transform& target, const Vec3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    Tween ScaleTo(Transform& target, const Vec3& localScale, float duration, Ease ease = Ease::OutQuad);
    Tween MoveTo(Transform& target, const Vec3& position, float duration, Ease ease = Ease::OutQuad);
    // World rotation to the Euler angles (degrees), the shortest way.
    Tween RotateTo(Transform& target, const Vec3& eulerDegrees, float duration, Ease ease = Ease::Linear);
    Tween RotateTo(Transform& target, const Quat& rotation, float duration, Ease ease = Ease::Linear);
    // Moves to `endPoint` along the straight line (eased) while `numJumps` arcs lift the object
    // up to `jumpPower` above that line (world up), landing exactly on the end point.
    Tween Jump(Transform& target, const Vec3& endPoint, float jumpPower, int numJumps, float duration,
               Ease ease = Ease::Linear);

    // Value tweens -------------------------------------------------------------------------------
    // Fades an alpha from its current value; `target` is an interface offered by a component or
    // object, and the tween ends with it (and when that object is deactivated).
    Tween Fade(const Handle<ITweenAlpha>& target, float alpha, float duration, Ease ease = Ease::Linear);
    // A float from getter() (read at start) to `target`, written through `setter` every frame.
    // With an `owner`, the tween ends when the owner is destroyed (or its object deactivated),
    // and Kill(owner) ends it.
    Tween To(TweenGetter getter, TweenSetter setter, float target, float duration, Ease ease = Ease::Linear,
             const Object* owner = nullptr);

    // Control ------------------------------------------------------------------------------------
    // Ends every tween on `target` (a scene object: its transform tweens; any object: the tweens
    // it owns). Returns how many ended.
    int Kill(const Object& target, bool complete = false);
    int Kill(const Transform& target, bool complete = false);
    void KillAll();
    bool IsTweening(const Object& target) const;
    int ActiveCount() const { return m_activeCount; }
    // Completion callbacks run so far (for tests and figures).
    uint64_t CompletionsRun() const { return m_completionsRun; }

    // EngineSystem.
    void Update(float dt) override;

private:
    friend class Tween;

    enum class Kind : uint8_t { kPunchScale, kScale, kMove, kRotate, kJump, kAlpha, kFloat };
    enum class Channel : uint8_t { kNone, kScale, kPosition, kRotation, kAlpha };

    struct Record {
        uint32_t generation = 0;
        bool used = false;
        bool started = false;
        bool invalid = false;  // made with an empty target: ends on the first update
        bool unscaled = false;
        Kind kind = Kind::kFloat;
        Channel channel = Channel::kNone;
        Ease ease = Ease::Linear;
        float delay = 0.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        // The scene object whose life and activity bound the tween (transform tweens: the
        // target's object) and, for value tweens, the owner whose life bounds it.
        Handle<GameObject> object;
        Handle<Object> owner;
        const Object* key = nullptr;  // what Kill(target) matches
        Transform* transform = nullptr;
        ITweenAlpha* alpha = nullptr;
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        Vec3 punch{0.0f};
        Quat fromRotation = math::Identity();
        Quat toRotation = math::Identity();
        float power = 0.0f;  // jump height or punch elasticity
        int count = 0;       // jumps or punch swings
        TweenGetter getter;
        TweenSetter setter;
        TweenCallback onComplete;
    };
    struct Slot {
        uint32_t index;
        uint32_t generation;
    };

    Record* Find(uint32_t index, uint32_t generation);
    Tween Begin(Kind kind, Channel channel, const Object* key, float duration, Ease ease, Record*& out);
    bool TargetUsable(const Record& r) const;
    void Start(Record& r);
    void Apply(Record& r, float progress);
    // Writes the end value and takes out the callback; the caller releases the record and then
    // runs the callback.
    TweenCallback Finish(Record& r);
    void Release(Record& r, uint32_t index);
    void KillRecord(uint32_t index, bool complete);

    Engine& m_engine;
    // Records never move (callbacks may start tweens while one is being advanced).
    std::vector<std::unique_ptr<Record>> m_records;
    std::vector<uint32_t> m_free;
    std::vector<Slot> m_active;  // in start order; stale slots are dropped after each update
    TweenChannelIndex m_channels;
    int m_activeCount = 0;
    uint64_t m_completionsRun = 0;
};

}  // namespace engine
