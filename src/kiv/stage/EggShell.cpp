#include "kiv/stage/EggShell.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "kiv/data/EntityExtension.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KivSpace {

namespace {
constexpr float kShellPush = 200.0f;
constexpr float kShellSeconds = 3.0f;
// What a piece keeps of its speed when it hits the ground: up and along it.
constexpr float kBounce = 0.3f;
constexpr float kGroundFriction = 0.6f;
// A tumble of this many radians per second for every metre per second of the throw.
constexpr float kSpinPerSpeed = 1.5f;
// Gravity pulls on a lying piece in every step, so this has to exceed what one step leaves after
// the bounce: at 60 steps a second, 9.81 / 60 * 0.3 is about 0.049.
constexpr float kRestSpeed = 0.05f;
}  // namespace

void ShellFlight::Step(float dt, const engine::Vec3& gravity) {
    if (!(dt > 0.0f)) return;
    velocity += gravity * dt;
    if (dt != m_dragDt || damping != m_dragOf) {
        m_drag = std::pow(1.0f - damping, dt);
        m_dragDt = dt;
        m_dragOf = damping;
    }
    velocity *= m_drag;
    position += velocity * dt;
    const float floor = groundY + halfThickness;
    if (position.y < floor) {
        position.y = floor;
        if (velocity.y < 0.0f) velocity.y = -velocity.y * kBounce;
        velocity.x *= kGroundFriction;
        velocity.z *= kGroundFriction;
        spin *= kGroundFriction;
        if (glm::length(velocity) < kRestSpeed) {
            velocity = engine::Vec3(0.0f);
            spin = engine::Vec3(0.0f);
        }
    }
    // Bit for bit, so that the kept turn is the very one the new inputs would make.
    if (std::memcmp(&spin, &m_turnSpin, sizeof spin) != 0 || std::memcmp(&dt, &m_turnDt, sizeof dt) != 0) {
        m_turnSpin = spin;
        m_turnDt = dt;
        m_turnRate = glm::length(spin);
        if (m_turnRate > 1e-6f) m_turn = glm::angleAxis(m_turnRate * dt, spin / m_turnRate);
    }
    if (m_turnRate > 1e-6f) rotation = glm::normalize(m_turn * rotation);
}

void EggShellComponent::Read(const engine::Fields& fields) {
    fields.Get("ShellEntityID", ShellEntityID);
}

void EggShellComponent::ShowEggShell(const engine::Vec3& pos) {
    auto data = std::make_shared<EggShellEntityData>(ShellEntityID);
    data->Position = GetTransform().Position();
    data->Rotation = GetTransform().Rotation();
    data->TargetPos = pos;
    EntityExtension::ShowDefaultEntity<EggShellEntity>(data, "EggShell");
}

void EggShellEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    Data = std::dynamic_pointer_cast<EggShellEntityData>(m_EntityData);
    _keepTime = kShellSeconds;
    engine::GameObject& self = GetGameObject();
    engine::GameObject* piece = self.ChildCount() > 0 ? self.GetChild(0) : nullptr;
    _chirldTransform = engine::Handle<engine::GameObject>(piece);
    _placed.Forget();
    if (!piece) return;
    engine::Transform& t = piece->GetTransform();
    t.SetLocalPosition(engine::Vec3(0.0f));
    t.SetLocalEulerAngles(engine::Vec3(0.0f));
    // The piece's body and collider describe it (mass, drag, size); the flight below moves it,
    // so they stay out of the physics world.
    float mass = 1.0f;
    _flight.damping = 0.0f;
    _flight.halfThickness = 0.0f;
    if (auto* mesh = piece->GetComponent<engine::MeshCollider>()) {
        // It lands on its flattest side: half its thinnest extent above the ground.
        engine::Vec3 low(0.0f);
        engine::Vec3 high(0.0f);
        if (!mesh->Vertices().empty()) low = high = mesh->Vertices().front();
        for (const engine::Vec3& v : mesh->Vertices()) {
            low = glm::min(low, v);
            high = glm::max(high, v);
        }
        const engine::Vec3 extent = (high - low) * glm::abs(t.LossyScale());
        _flight.halfThickness = 0.5f * std::min({extent.x, extent.y, extent.z});
        mesh->SetEnabled(false);
    }
    if (auto* body = piece->GetComponent<engine::RigidBody>()) {
        mass = body->Mass();
        _flight.damping = body->Drag() / (1.0f + body->Drag());
        body->SetEnabled(false);
    }
    engine::Engine& engine = GetEngine();
    _flight.position = t.Position();
    _flight.rotation = t.Rotation();
    _flight.velocity = engine::Vec3(0.0f);
    _flight.spin = engine::Vec3(0.0f);
    if (Data) {
        // The push acts over one physics step, as a force on a body would.
        const engine::Vec3 push = (CachedTransform().Position() - Data->TargetPos) * kShellPush;
        _flight.velocity = push / std::max(mass, 1e-4f) * engine.GetTime().fixedDeltaTime;
    }
    const engine::Vec3 across = glm::cross(engine::Vec3(0.0f, 1.0f, 0.0f), _flight.velocity);
    if (glm::length(across) > 1e-6f)
        _flight.spin = across / glm::length(across) * glm::length(_flight.velocity) * kSpinPerSpeed;
    _flight.groundY = -1e9f;
    if (auto* physics = engine.GetService<engine::PhysicsWorld>()) {
        engine::RaycastHit hit;
        const uint32_t ground = engine.Layers().Mask({"Ground"});
        if (physics->Raycast(_flight.position + engine::Vec3(0.0f, 1.0f, 0.0f),
                             engine::Vec3(0.0f, -1.0f, 0.0f), 50.0f, ground, hit))
            _flight.groundY = hit.point.y;
    }
}

void EggShellEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    if (engine::GameObject* piece = _chirldTransform.Get()) {
        const engine::Vec3 gravity = [&] {
            auto* physics = GetEngine().GetService<engine::PhysicsWorld>();
            return physics ? physics->Gravity() : engine::Vec3(0.0f, -9.81f, 0.0f);
        }();
        _flight.Step(elapseSeconds, gravity);
        // A piece at rest writes the same pose every frame: that write is skipped.
        _placed.SetPositionAndRotation(piece->GetTransform(), _flight.position, _flight.rotation);
    }
    _keepTime -= elapseSeconds;
    if (_keepTime <= 0.0f) HideSelf();
}

}  // namespace KivSpace
