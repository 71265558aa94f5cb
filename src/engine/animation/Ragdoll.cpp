#include "engine/animation/Ragdoll.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const Logger s_log{"Ragdoll"};

// A pin this close to 1 counts as fully pinned: the parts stay kinematic.
constexpr float kFullPin = 0.9999f;

// Flat at both ends, so a blend starts and stops without a jerk: 0.25 gives 0.0625 * 2.5 = 0.156,
// 0.5 gives 0.5.
float SmoothStep(float x) {
    x = math::Clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}
}  // namespace

Ragdoll::Ragdoll() {
    SetTickMask(kTickFixedUpdate | kTickLateUpdate);
}

// Settings ------------------------------------------------------------------------------------------

void Ragdoll::SetState(State state) {
    // Only the step from alive to dead restarts the clock; setting Dead again must not lift a body
    // that is already limp back to a pin of 1.
    if (state == State::Dead && m_state != State::Dead) m_sinceKill = 0.0f;
    m_state = state;
    Refresh();
}

void Ragdoll::SetMode(Mode mode) {
    m_mode = mode;
    Refresh();
}

void Ragdoll::SetPinWeight(float weight) {
    m_pinWeight = math::Clamp01(weight);
    Refresh();
}

// Both fields change before the one Refresh, so a half-made setting is not acted on. With a kill
// duration above 0 the pin is still 1 here, and the parts go dynamic in a later FixedUpdate.
void Ragdoll::SetDead(bool dead) {
    if (dead && m_state != State::Dead) m_sinceKill = 0.0f;
    m_state = dead ? State::Dead : State::Alive;
    m_mode = dead ? Mode::Active : Mode::Disabled;
    Refresh();
}

// With pin weight 0.5 and a kill duration of 0.5, 0.25 s after the kill the ratio is 0.5 and the
// pin 0.75; past 0.5 s the clamp holds it at 0.5. The early return for a zero duration also avoids
// the division.
float Ragdoll::EffectivePin() const {
    if (m_mode == Mode::Disabled || m_state == State::Alive) return 1.0f;
    if (m_killDuration <= 0.0f) return m_pinWeight;
    return math::Lerp(1.0f, m_pinWeight, math::Clamp01(m_sinceKill / m_killDuration));
}

Transform* Ragdoll::PartTransform(int index) const {
    if (index < 0 || index >= PartCount()) return nullptr;
    const Part& p = m_parts[static_cast<size_t>(index)];
    return p.object ? p.transform : nullptr;
}

void Ragdoll::AddPart(PartSettings settings) {
    m_parts.push_back(Part{});
    m_parts.back().settings = std::move(settings);
    // Once bound, the parent links and the order must be worked out anew for the whole list; parts
    // already bound are passed over by BindPart.
    if (m_bound) BindParts();
}

// Binding -------------------------------------------------------------------------------------------

void Ragdoll::Read(const Fields& fields) {
    if (const nlohmann::json* it = fields.Find("parts")) {
        if (!it->is_array()) {
            fields.Error("parts", "expected a list of child paths or {\"path\": ...} objects");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const auto& entry = (*it)[i];
                PartSettings part;
                if (entry.is_string()) {
                    part.path = entry.get<std::string>();
                } else if (entry.is_object()) {
                    const Fields f(entry, fields.Where() + "/parts/" + std::to_string(i));
                    f.Get("path", part.path);
                    f.Get("mass", part.mass);
                    f.Get("radius", part.radius);
                } else {
                    fields.Error("parts", "entry " + std::to_string(i) + ": expected a path or an object");
                    continue;
                }
                if (part.path.empty()) {
                    fields.Error("parts", "entry " + std::to_string(i) + ": a part needs a child path");
                    continue;
                }
                m_parts.push_back(Part{});
                m_parts.back().settings = std::move(part);
            }
        }
    }
    std::string text;
    if (fields.Get("state", text)) {
        if (text == "Alive" || text == "Dead") {
            m_state = text == "Dead" ? State::Dead : State::Alive;
        } else {
            fields.Error("state", "expected \"Alive\" or \"Dead\"");
        }
    }
    if (fields.Get("mode", text)) {
        if (text == "Active" || text == "Disabled") {
            m_mode = text == "Active" ? Mode::Active : Mode::Disabled;
        } else {
            fields.Error("mode", "expected \"Active\" or \"Disabled\"");
        }
    }
    float value = 0.0f;
    if (fields.Get("pinWeight", value)) m_pinWeight = math::Clamp01(value);
    if (fields.Get("killDuration", value)) SetKillDuration(value);
    if (fields.Get("blendTime", value)) SetBlendTime(value);
    if (fields.Get("pinStrength", value)) m_pinStrength = std::max(0.0f, value);
    if (fields.Get("pinDamping", value)) m_pinDamping = std::max(0.0f, value);
}

void Ragdoll::BindPart(Part& part) {
    if (part.object) return;
    Transform* t = GetTransform().Find(part.settings.path);
    if (!t) {
        s_log.Warn("'{}': no child '{}' for a ragdoll part; the part is left out", GetGameObject().Name(),
                   part.settings.path);
        return;
    }
    GameObject& object = t->GetGameObject();
    std::vector<Collider*> colliders;
    object.GetComponents(colliders);
    // Triggers do not count: a part with nothing but triggers still gets a sphere, or it would
    // have nothing solid to land on. A RigidBody found on the part is reused, and its mass
    // overwritten.
    const bool solid =
        std::any_of(colliders.begin(), colliders.end(), [](Collider* c) { return !c->IsTrigger(); });
    if (!solid) object.AddComponent<SphereCollider>()->SetRadius(part.settings.radius);
    RigidBody* body = object.GetComponent<RigidBody>();
    if (!body) body = object.AddComponent<RigidBody>();
    body->SetMass(part.settings.mass);
    body->SetKinematic(true);
    part.object = Handle<GameObject>(&object);
    part.transform = t;
    part.body = Handle<RigidBody>(body);
    part.target = LocalPose{t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
    SetPartPhysical(part, m_simulating);
}

// While the body is purely animated its parts need no place in the physics world: keeping them
// out saves the world syncing three moving colliders of every racer's body each step.
void Ragdoll::SetPartPhysical(Part& part, bool on) {
    GameObject* object = part.object.Get();
    if (!object) return;
    // Kept between calls: a body going limp or standing up again allocates nothing.
    thread_local std::vector<Collider*> colliders;
    colliders.clear();
    object->GetComponents(colliders);
    for (Collider* c : colliders)
        if (!c->IsTrigger()) c->SetEnabled(on);
    if (RigidBody* body = part.body.Get()) body->SetEnabled(on);
}

void Ragdoll::BindParts() {
    Animator* animator = GetGameObject().GetComponent<Animator>();
    if (!animator) animator = GetGameObject().GetComponentInChildren<Animator>(true);
    if (!animator) animator = GetGameObject().GetComponentInParent<Animator>();
    // A part takes its pose of the moment as its first target, and its colliders read it.
    if (animator) animator->ApplyPending();
    for (Part& part : m_parts)
        BindPart(part);
    // Parents before children, so a part's target can build on its parent part's target.
    for (Part& part : m_parts) {
        part.parentPart = -1;
        if (!part.object) continue;
        int bestDepth = -1;
        for (size_t j = 0; j < m_parts.size(); ++j) {
            const Part& other = m_parts[j];
            // A part listed twice is not its own parent: that would make the chain below endless.
            if (&other == &part || !other.object || other.transform == part.transform ||
                !part.transform->IsChildOf(*other.transform))
                continue;
            int depth = 0;
            for (const Transform* a = other.transform; a; a = a->Parent())
                ++depth;
            if (depth > bestDepth) {
                bestDepth = depth;
                part.parentPart = static_cast<int>(j);
            }
        }
    }
    m_order.clear();
    std::vector<int> depth(m_parts.size(), 0);
    for (size_t i = 0; i < m_parts.size(); ++i) {
        m_order.push_back(static_cast<int>(i));
        for (int p = m_parts[i].parentPart; p >= 0; p = m_parts[static_cast<size_t>(p)].parentPart)
            ++depth[i];
    }
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return depth[a] < depth[b]; });

    // The parts' colliders and bodies tell the animator when physics follows its pose.
    if (animator) animator->PhysicsChanged();
    m_animator = Handle<Animator>(animator);
    m_bound = true;
}

bool Ragdoll::PartUsable(const Part& part) const {
    return part.object && part.body;
}

// Switching -----------------------------------------------------------------------------------------

void Ragdoll::Refresh() {
    if (!m_bound) return;
    bool want = IsActiveAndEnabled() && EffectivePin() < kFullPin;
    // Asked again whenever simulation is wanted, so a PhysicsWorld that appears later is picked
    // up; the flag keeps FixedUpdate from repeating the warning each step.
    if (want && !GetEngine().GetService<PhysicsWorld>()) {
        if (!m_warnedNoPhysics) {
            s_log.Warn("'{}': no physics world; the ragdoll stays animated", GetGameObject().Name());
            m_warnedNoPhysics = true;
        }
        want = false;
    }
    if (want != m_simulating) SetSimulating(want);
}

void Ragdoll::SetSimulating(bool on) {
    m_simulating = on;
    Animator* animator = m_animator.Get();
    // The parts enter the physics world where the animation has them now.
    if (animator) animator->ApplyPending();
    for (Part& part : m_parts) {
        if (!PartUsable(part)) continue;
        if (on) SetPartPhysical(part, true);
        // Velocities only take on dynamic bodies: clear them on the dynamic side of the switch.
        if (!on) part.body->SetVelocity(Vec3(0.0f));
        part.body->SetKinematic(!on);
        if (on) {
            part.body->SetVelocity(Vec3(0.0f));
            part.body->SetAngularVelocity(Vec3(0.0f));
        }
        if (animator) animator->SetMuted(*part.transform, on);
        if (!on) {
            const Transform& t = *part.transform;
            part.from = LocalPose{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
        }
    }
    m_blend = (!on && m_blendTime > 0.0f) ? 0.0f : 1.0f;
    if (!on && m_blend >= 1.0f)
        for (Part& part : m_parts)
            SetPartPhysical(part, false);
}

void Ragdoll::UpdateTargets() {
    Animator* animator = m_animator.Get();
    // The parents' world matrices below are part of the pose too.
    if (animator) animator->ApplyPending();
    const bool following = !m_simulating && m_blend >= 1.0f;
    for (int index : m_order) {
        Part& part = m_parts[static_cast<size_t>(index)];
        if (!part.object) continue;
        const Transform& t = *part.transform;
        LocalPose pose;
        if (animator && animator->AnimatedPose(t, pose)) {
            part.target = pose;
        } else if (following) {
            // Not animated: its pose of the moment (however it got it) is where it belongs.
            part.target = LocalPose{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
        }
        Mat4 parent{1.0f};
        Quat parentRotation = math::Identity();
        const Transform* parentTransform = t.Parent();
        if (part.parentPart >= 0 && m_parts[static_cast<size_t>(part.parentPart)].object) {
            // The part above is where physics threw it; build on where it should be instead.
            const Part& above = m_parts[static_cast<size_t>(part.parentPart)];
            parent = above.targetMatrix;
            parentRotation = above.targetRotation;
            if (parentTransform != above.transform) {
                parent = parent * above.transform->WorldToLocal() * parentTransform->LocalToWorld();
                parentRotation =
                    parentRotation * glm::inverse(above.transform->Rotation()) * parentTransform->Rotation();
            }
        } else if (parentTransform) {
            parent = parentTransform->LocalToWorld();
            parentRotation = parentTransform->Rotation();
        }
        part.targetMatrix =
            parent * math::Compose(part.target.position, part.target.rotation, part.target.scale);
        part.targetWorld = Vec3(part.targetMatrix[3]);
        part.targetRotation = glm::normalize(parentRotation * part.target.rotation);
    }
}

// Frame ---------------------------------------------------------------------------------------------

void Ragdoll::Awake() {
    BindParts();
    Refresh();
}

void Ragdoll::OnEnable() {
    Refresh();
}

void Ragdoll::OnDisable() {
    // A sleeping ragdoll hands its parts back to the animation where they are.
    if (m_simulating) SetSimulating(false);
    m_blend = 1.0f;
}

void Ragdoll::FixedUpdate(float dt) {
    if (m_state == State::Dead) m_sinceKill += dt;
    // Fully pinned (alive, or switched off) and not simulating: Refresh would find nothing to
    // switch, and there is nothing to pull. Most bodies spend their whole race like this.
    if (!m_simulating && (m_mode == Mode::Disabled || m_state == State::Alive)) return;
    Refresh();
    if (!m_simulating) return;
    UpdateTargets();
    const float k = m_pinStrength * EffectivePin();
    if (k <= 0.0f) return;
    const float c = 2.0f * std::sqrt(k) * m_pinDamping;
    for (Part& part : m_parts) {
        if (!PartUsable(part)) continue;
        RigidBody& body = *part.body;
        const Vec3 pull = k * (part.targetWorld - part.transform->Position()) - c * body.Velocity();
        body.AddForce(pull * body.Mass());
        // The same spring on the rotation, through the angular velocity (bodies take no torque):
        // the turn still to go, as an axis scaled by its angle.
        Quat delta = part.targetRotation * glm::inverse(part.transform->Rotation());
        if (delta.w < 0.0f) delta = -delta;
        const Vec3 axis(delta.x, delta.y, delta.z);
        const float sinHalf = glm::length(axis);
        const Vec3 turn =
            sinHalf > 1e-6f ? axis * (2.0f * std::atan2(sinHalf, delta.w) / sinHalf) : Vec3(0.0f);
        const Vec3 spin = body.AngularVelocity();
        body.SetAngularVelocity(spin + (k * turn - c * spin) * dt);
    }
}

void Ragdoll::LateUpdate(float dt) {
    // Targets are read only while simulating (FixedUpdate works them out itself) and while
    // blending back: a body that is purely animated needs none.
    if (m_simulating || m_blend >= 1.0f) return;
    UpdateTargets();
    // A 0.3 s blend with dt = 0.1 stands at 0.333 after one frame, and s at 0.259. The min lets
    // the last frame land on 1 exactly, so the parts reach their targets before they leave
    // physics.
    m_blend = m_blendTime > 0.0f ? std::min(1.0f, m_blend + dt / m_blendTime) : 1.0f;
    const float s = SmoothStep(m_blend);
    for (Part& part : m_parts) {
        if (!PartUsable(part)) continue;
        Transform& t = *part.transform;
        t.SetLocalPosition(glm::mix(part.from.position, part.target.position, s));
        t.SetLocalRotation(glm::normalize(glm::slerp(part.from.rotation, part.target.rotation, s)));
    }
    if (m_blend >= 1.0f)
        for (Part& part : m_parts)
            SetPartPhysical(part, false);
}

}  // namespace engine
