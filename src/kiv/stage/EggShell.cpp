#include "kiv/stage/EggShell.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "kiv/data/EntityExtension.h"

namespace KivSpace {

namespace {
constexpr float kShellPush = 200.0f;
constexpr float kShellSeconds = 3.0f;
}  // namespace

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
    if (!piece) return;
    engine::Transform& t = piece->GetTransform();
    t.SetLocalPosition(engine::Vec3(0.0f));
    t.SetLocalEulerAngles(engine::Vec3(0.0f));
    auto* body = piece->GetComponent<engine::RigidBody>();
    if (!body) body = piece->AddComponent<engine::RigidBody>();
    // The asset normally brings a convex collider; setting it again would rebuild the shape.
    auto* mesh = piece->GetComponent<engine::MeshCollider>();
    if (!mesh) mesh = piece->AddComponent<engine::MeshCollider>();
    if (!mesh->Convex()) mesh->SetConvex(true);
    // A piece back from the pool starts again at rest.
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
    if (Data) body->AddForce((CachedTransform().Position() - Data->TargetPos) * kShellPush);
}

void EggShellEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    _keepTime -= elapseSeconds;
    if (_keepTime <= 0.0f) HideSelf();
}

}  // namespace KivSpace
