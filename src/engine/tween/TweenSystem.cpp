/*
 * Runs tweens from a pool of reusable records, each named by an index and a generation, so a
 * handle or list slot left over from an ended tween no longer matches. Begin claims a record and
 * the starter methods fill in its target. Update counts down the delay, reads the starting value,
 * writes a value each frame, then writes the end value, releases the record and runs its callback.
 * Ended tweens leave stale slots in the active list until Update compacts it, which lets callbacks
 * start or kill tweens during a walk. The channel index holds at most one tween per keyed target
 * and property.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/ITweenAlpha.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Records made up front: enough for a level's pop-ins and fades without the pool ever growing.
constexpr size_t kInitialRecords = 128;

// Offset of a punch at progress u, as a fraction of the punch: `swings` half waves under a
// linearly decaying envelope; the half waves below the start are scaled by the elasticity.
float PunchWave(float u, int swings, float elasticity) {
    // Both ends give exactly no offset. With swings = 2 and elasticity = 0.5, u = 0.25 gives 1 *
    // 0.75 = 0.75, and u = 0.75 gives -1 * 0.5 * 0.25 = -0.125.
    if (u <= 0.0f || u >= 1.0f) return 0.0f;
    float s = std::sin(std::numbers::pi_v<float> * static_cast<float>(swings) * u);
    if (s < 0.0f) s *= elasticity;
    return s * (1.0f - u);
}

// Height of the jump arcs at progress u, as a fraction of the jump power.
float JumpArc(float u, int jumps) {
    // Each jump is one parabola over the fractional part of x. With two jumps, u = 0.25 gives f =
    // 0.5 and the full height 1, while u = 0.5 gives f = 0, the landing between them.
    const float x = u * static_cast<float>(jumps);
    const float f = x - std::floor(x);
    return 4.0f * f * (1.0f - f);
}

// The scene object whose activity gates a value tween with this owner: the owner itself when it
// is an object, the owner's object when it is a component.
GameObject* GateOf(const Object* owner) {
    if (!owner) return nullptr;
    if (auto* object = dynamic_cast<const GameObject*>(owner)) return const_cast<GameObject*>(object);
    if (auto* component = dynamic_cast<const Component*>(owner)) return &component->GetGameObject();
    // Any other kind of owner has no scene object to gate it, so only its lifetime matters.
    return nullptr;
}

}  // namespace

// Tween handle ---------------------------------------------------------------------------------------

bool Tween::IsActive() const {
    return m_system && m_system->Find(m_index, m_generation);
}

// Works only until the tween starts, and replaces whatever delay remains instead of adding to it.
// Like the other setters, it does nothing on a handle whose tween has ended.
Tween& Tween::SetDelay(float seconds) {
    if (auto* r = m_system ? m_system->Find(m_index, m_generation) : nullptr; r && !r->started)
        r->delay = std::max(0.0f, seconds);
    return *this;
}

// Takes effect at the next value written, so changing it midway can make the target jump. A punch
// ignores the ease, since its wave is computed from raw progress.
Tween& Tween::SetEase(Ease ease) {
    if (auto* r = m_system ? m_system->Find(m_index, m_generation) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* r = m_system ? m_system->Find(m_index, m_generation) : nullptr) r->unscaled = unscaled;
    return *this;
}

// A record holds one callback, so a second call replaces the first.
Tween& Tween::OnComplete(TweenCallback callback) {
    if (auto* r = m_system ? m_system->Find(m_index, m_generation) : nullptr)
        r->onComplete = std::move(callback);
    return *this;
}

// The generation must be checked here because KillRecord takes only an index and would otherwise
// end whichever tween has since reused the record.
void Tween::Kill(bool complete) {
    if (m_system && m_system->Find(m_index, m_generation)) m_system->KillRecord(m_index, complete);
}

// System ---------------------------------------------------------------------------------------------

TweenSystem::TweenSystem(Engine& engine, int order) : m_engine(engine) {
    m_records.reserve(kInitialRecords);
    m_free.reserve(kInitialRecords);
    m_active.reserve(kInitialRecords);
    // Each record is its own allocation, so a Record pointer stays valid when a callback starts
    // tweens and the pool grows. The free list is filled backwards so that popping from its end
    // hands out index 0 first.
    for (size_t i = 0; i < kInitialRecords; ++i) {
        m_records.push_back(std::make_unique<Record>());
        m_free.push_back(static_cast<uint32_t>(kInitialRecords - 1 - i));
    }
    m_engine.AddSystem(*this, order);
    m_engine.SetService<TweenSystem>(this);
}

TweenSystem::~TweenSystem() {
    // Clears the service only if it still points here, so another system registered since then
    // keeps its place.
    if (m_engine.GetService<TweenSystem>() == this) m_engine.SetService<TweenSystem>(nullptr);
    m_engine.RemoveSystem(*this);
}

// Gives null once the record has been released, even if another tween now occupies it, because
// each release raises the generation.
TweenSystem::Record* TweenSystem::Find(uint32_t index, uint32_t generation) {
    KIV_ASSERT(index < m_records.size());  // records never shrink: a Tween names one of ours
    if (index >= m_records.size()) return nullptr;
    Record* r = m_records[index].get();
    return (r->used && r->generation == generation) ? r : nullptr;
}

Tween TweenSystem::Begin(Kind kind, Channel channel, const Object* key, float duration, Ease ease,
                         Record*& out) {
    // Tweens without a channel or key stay out of the index, so they neither replace others nor
    // get replaced.
    const bool exclusive = channel != Channel::kNone && key;
    if (exclusive) {
        const uint32_t running = m_channels.Find(key, static_cast<uint8_t>(channel));
        // The replaced tween stops at its current value and its callback is dropped. This must
        // come before the Insert below, which requires the pair to be absent. The freed record is
        // normally taken again at once, and only the new generation tells the old slot from the
        // new one.
        if (running != TweenChannelIndex::kNone) Release(*m_records[running], running);
    }
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_records.size());
        m_records.push_back(std::make_unique<Record>());
    }
    Record& r = *m_records[index];
    r.used = true;
    r.started = false;
    r.invalid = false;
    r.unscaled = false;
    r.kind = kind;
    r.channel = channel;
    r.ease = ease;
    r.delay = 0.0f;
    // A negative duration becomes 0, which finishes on the first update after the delay.
    r.duration = std::max(0.0f, duration);
    r.elapsed = 0.0f;
    r.key = key;
    if (exclusive) m_channels.Insert(key, static_cast<uint8_t>(channel), index);
    m_active.push_back(Slot{index, r.generation});
    ++m_activeCount;
    out = &r;
    return Tween(this, index, r.generation);
}

// The channel entry is erased first because that needs the key cleared further down. Raising the
// generation invalidates every handle and slot of this tween. Its slot in m_active is left alone,
// since a caller may be walking that list.
void TweenSystem::Release(Record& r, uint32_t index) {
    if (r.channel != Channel::kNone && r.key) m_channels.Erase(r.key, static_cast<uint8_t>(r.channel));
    r.used = false;
    ++r.generation;
    r.object.Reset();
    r.owner.Reset();
    r.key = nullptr;
    r.transform = nullptr;
    r.alpha = nullptr;
    r.getter = nullptr;
    r.setter = nullptr;
    r.onComplete = nullptr;
    m_free.push_back(index);
    --m_activeCount;
}

// Uses the same channel as ScaleTo, so either one replaces the other on an object. At least one
// half wave is kept, and elasticity is limited to 0 to 1.
Tween TweenSystem::PunchScale(Transform& target, const Vec3& punch, float duration, int vibrato,
                              float elasticity) {
    Record* r = nullptr;
    Tween tween =
        Begin(Kind::kPunchScale, Channel::kScale, &target.GetGameObject(), duration, Ease::Linear, r);
    r->object = Handle<GameObject>(&target.GetGameObject());
    r->transform = &target;
    r->punch = punch;
    r->count = std::max(1, vibrato);
    r->power = math::Clamp01(elasticity);
    return tween;
}

Tween TweenSystem::ScaleTo(Transform& target, const Vec3& localScale, float duration, Ease ease) {
    Record* r = nullptr;
    Tween tween = Begin(Kind::kScale, Channel::kScale, &target.GetGameObject(), duration, ease, r);
    r->object = Handle<GameObject>(&target.GetGameObject());
    r->transform = &target;
    r->to = localScale;
    return tween;
}

Tween TweenSystem::MoveTo(Transform& target, const Vec3& position, float duration, Ease ease) {
    Record* r = nullptr;
    Tween tween = Begin(Kind::kMove, Channel::kPosition, &target.GetGameObject(), duration, ease, r);
    r->object = Handle<GameObject>(&target.GetGameObject());
    r->transform = &target;
    r->to = position;
    return tween;
}

Tween TweenSystem::RotateTo(Transform& target, const Vec3& eulerDegrees, float duration, Ease ease) {
    return RotateTo(target, math::EulerToQuat(eulerDegrees), duration, ease);
}

Tween TweenSystem::RotateTo(Transform& target, const Quat& rotation, float duration, Ease ease) {
    Record* r = nullptr;
    Tween tween = Begin(Kind::kRotate, Channel::kRotation, &target.GetGameObject(), duration, ease, r);
    r->object = Handle<GameObject>(&target.GetGameObject());
    r->transform = &target;
    // Slerp expects unit quaternions, and Finish writes this value as it is.
    r->toRotation = glm::normalize(rotation);
    return tween;
}

// Shares the position channel with MoveTo, so a jump replaces a running move and the reverse.
Tween TweenSystem::Jump(Transform& target, const Vec3& endPoint, float jumpPower, int numJumps,
                        float duration, Ease ease) {
    Record* r = nullptr;
    Tween tween = Begin(Kind::kJump, Channel::kPosition, &target.GetGameObject(), duration, ease, r);
    r->object = Handle<GameObject>(&target.GetGameObject());
    r->transform = &target;
    r->to = endPoint;
    r->power = jumpPower;
    r->count = std::max(1, numJumps);
    return tween;
}

// Keyed by the object behind the alpha interface, so a new fade on the same target replaces the
// old one. A target that is already gone still gets a record, giving the caller a handle that
// works until the next update.
Tween TweenSystem::Fade(const Handle<ITweenAlpha>& target, float alpha, float duration, Ease ease) {
    const Object* owner = target.LifeBlock() ? target.LifeBlock()->object : nullptr;
    Record* r = nullptr;
    Tween tween = Begin(Kind::kAlpha, Channel::kAlpha, owner, duration, ease, r);
    r->alpha = target.Get();
    // A dead or empty target ends on the first update, like any tween whose target went away.
    if (!r->alpha) {
        r->invalid = true;
        return tween;
    }
    // Two handles, because the target can die on its own while its scene object lives, and the
    // scene object also decides by its activity whether the fade may go on.
    r->owner = Handle<Object>(const_cast<Object*>(owner));
    r->object = Handle<GameObject>(GateOf(owner));
    r->to = Vec3(alpha, 0.0f, 0.0f);
    return tween;
}

// Uses no channel, so several value tweens can run for one owner at the same time. Without an
// owner nothing ties the tween to an object's life, and Kill by object cannot reach it.
Tween TweenSystem::To(TweenGetter getter, TweenSetter setter, float target, float duration, Ease ease,
                      const Object* owner) {
    Record* r = nullptr;
    Tween tween = Begin(Kind::kFloat, Channel::kNone, owner, duration, ease, r);
    if (owner) {
        r->owner = Handle<Object>(const_cast<Object*>(owner));
        r->object = Handle<GameObject>(GateOf(owner));
    }
    r->getter = std::move(getter);
    r->setter = std::move(setter);
    r->to = Vec3(target, 0.0f, 0.0f);
    // Without both functions the tween is released on its first update, before either could be
    // called.
    r->invalid = !r->getter || !r->setter;
    return tween;
}

// A handle with a life block but no object was set once and its object has since died, whereas one
// without a life block was never set and is no obstacle. An inactive object counts as unusable
// too, so deactivating a target ends its tweens instead of pausing them.
bool TweenSystem::TargetUsable(const Record& r) const {
    if (r.invalid) return false;
    if (r.object.LifeBlock() && (!r.object || !r.object->ActiveInHierarchy())) return false;
    if (r.owner.LifeBlock() && !r.owner) return false;
    return true;
}

// Reads the starting value when the delay has run out, not when the tween is created, so changes
// made to the target during the delay are picked up.
void TweenSystem::Start(Record& r) {
    r.started = true;
    switch (r.kind) {
        case Kind::kPunchScale:
        case Kind::kScale:
            r.from = r.transform->LocalScale();
            break;
        case Kind::kMove:
        case Kind::kJump:
            r.from = r.transform->Position();
            break;
        case Kind::kRotate:
            r.fromRotation = r.transform->Rotation();
            break;
        case Kind::kAlpha:
            r.from = Vec3(r.alpha->Alpha(), 0.0f, 0.0f);
            break;
        case Kind::kFloat:
            r.from = Vec3(r.getter(), 0.0f, 0.0f);
            break;
    }
}

void TweenSystem::Apply(Record& r, float progress) {
    const float e = Evaluate(r.ease, progress);
    switch (r.kind) {
        case Kind::kPunchScale:
            r.transform->SetLocalScale(r.from + r.punch * PunchWave(progress, r.count, r.power));
            break;
        case Kind::kScale:
            r.transform->SetLocalScale(r.from + (r.to - r.from) * e);
            break;
        case Kind::kMove:
            r.transform->SetPosition(r.from + (r.to - r.from) * e);
            break;
        case Kind::kRotate:
            // glm's slerp takes the short arc (it flips the target when the dot is negative).
            r.transform->SetRotation(glm::normalize(glm::slerp(r.fromRotation, r.toRotation, e)));
            break;
        case Kind::kJump: {
            // The ease shapes only the travel along the line. The arcs follow raw progress, so
            // they stay evenly spaced in time whatever the ease.
            const Vec3 line = r.from + (r.to - r.from) * e;
            r.transform->SetPosition(line + math::kUp * (r.power * JumpArc(progress, r.count)));
            break;
        }
        case Kind::kAlpha:
            r.alpha->SetAlpha(math::Lerp(r.from.x, r.to.x, e));
            break;
        case Kind::kFloat:
            r.setter(math::Lerp(r.from.x, r.to.x, e));
            break;
    }
}

// Writes the stored end value directly, free of interpolation error; a punch goes back to the
// scale it started from. The callback is handed to the caller so that it can outlive the record
// and run after the release.
TweenCallback TweenSystem::Finish(Record& r) {
    switch (r.kind) {
        case Kind::kPunchScale:
            r.transform->SetLocalScale(r.from);
            break;
        case Kind::kScale:
            r.transform->SetLocalScale(r.to);
            break;
        case Kind::kMove:
        case Kind::kJump:
            r.transform->SetPosition(r.to);
            break;
        case Kind::kRotate:
            r.transform->SetRotation(r.toRotation);
            break;
        case Kind::kAlpha:
            r.alpha->SetAlpha(r.to.x);
            break;
        case Kind::kFloat:
            r.setter(r.to.x);
            break;
    }
    return std::move(r.onComplete);
}

void TweenSystem::KillRecord(uint32_t index, bool complete) {
    Record& r = *m_records[index];
    TweenCallback callback;
    if (complete && TargetUsable(r)) {
        // Completing a punch writes back its starting scale, which has not been read yet if the
        // tween is still delayed.
        if (!r.started) Start(r);
        callback = Finish(r);
    }
    // Released before the callback runs, so the callback sees this tween as ended and can start
    // another on the same target. If the target was unusable, there is no callback to run even
    // when completion was asked for.
    Release(r, index);
    if (callback) {
        ++m_completionsRun;
        callback();
    }
}

// Matches on the key: transform tweens are keyed by their game object, fades and value tweens by
// their owner. Passing a game object therefore does not end a fade keyed by one of its components.
int TweenSystem::Kill(const Object& target, bool complete) {
    int killed = 0;
    // Completion callbacks may start tweens (growing m_active), so walk by index over the slots
    // that existed when the kill began.
    const size_t count = m_active.size();
    for (size_t i = 0; i < count; ++i) {
        const Slot s = m_active[i];
        Record* r = Find(s.index, s.generation);
        if (!r || r->key != &target) continue;
        KillRecord(s.index, complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::Kill(const Transform& target, bool complete) {
    return Kill(target.GetGameObject(), complete);
}

// Targets stay at their current values and no completion callbacks run.
void TweenSystem::KillAll() {
    // The slots stay until the next update compacts them: KillAll may run from a callback while
    // Update walks the list.
    for (const Slot& s : m_active)
        if (Record* r = Find(s.index, s.generation)) Release(*r, s.index);
}

// Tweens still waiting out their delay count as well. The generation check skips slots whose
// record has ended or been reused.
bool TweenSystem::IsTweening(const Object& target) const {
    for (const Slot& s : m_active) {
        const Record& r = *m_records[s.index];
        if (r.used && r.generation == s.generation && r.key == &target) return true;
    }
    return false;
}

void TweenSystem::Update(float dt) {
    const float realDt = m_engine.GetTime().unscaledDeltaTime;
    // Tweens started by callbacks during this pass wait for the next frame.
    const size_t count = m_active.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, because a callback that starts a tween may reallocate the list.
        const Slot s = m_active[i];
        Record* r = Find(s.index, s.generation);
        if (!r) continue;
        if (!TargetUsable(*r)) {
            // Ends without writing an end value or running the callback.
            Release(*r, s.index);
            continue;
        }
        float step = r->unscaled ? realDt : dt;
        if (!r->started) {
            // With 0.010 s of delay left and a 0.016 s frame, the delay goes to -0.006 and the
            // tween starts with 0.006 s already elapsed. With no delay the whole frame counts.
            r->delay -= step;
            if (r->delay > 0.0f) continue;
            step = -r->delay;  // the part of this frame left after the delay ran out
            r->delay = 0.0f;
            Start(*r);
        }
        r->elapsed += step;
        // Also catches a zero duration, so the division further down never divides by zero.
        if (r->elapsed >= r->duration) {
            TweenCallback callback = Finish(*r);
            // As in KillRecord, the record is freed before its callback runs.
            Release(*r, s.index);
            if (callback) {
                ++m_completionsRun;
                callback();
            }
            continue;
        }
        Apply(*r, r->elapsed / r->duration);
    }
    // Drop the slots of ended tweens, keeping the order of the rest.
    size_t out = 0;
    // Compacts in place, since out never passes i. It covers the whole list, so tweens started
    // during this pass are kept as well.
    for (size_t i = 0; i < m_active.size(); ++i) {
        const Slot s = m_active[i];
        const Record& r = *m_records[s.index];
        if (r.used && r.generation == s.generation) m_active[out++] = s;
    }
    m_active.resize(out);
}

}  // namespace engine
