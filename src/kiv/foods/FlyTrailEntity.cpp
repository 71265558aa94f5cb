/*
 * Flies a trail to a target that may move, arriving about when KeepTime runs out. _nTpos follows
 * the straight way to the goal, and a sine swing is added only to the position that is shown, so
 * the swing never disturbs the approach. OnShow resets this state for each flight.
 */
#include "kiv/foods/FlyTrailEntity.h"

#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"
#include "kiv/game/MathUtility.h"

#include <cmath>

namespace KivSpace {

void FlyTrailEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    Data = std::dynamic_pointer_cast<FlyTrailEntityData>(m_EntityData);
    if (!Data) return;
    _angle = 0.0f;
    // With KeepTime 1, k = 1 turns 180 degrees per second and k = 2 turns 360; both bring the sine
    // back to zero at the end.
    const int k = MathUtility::Random(1, 3);  // half a swing or a full swing over the lifetime
    _angleSpeed = Data->KeepTime > 0.0f ? k * 180.0f / Data->KeepTime : 0.0f;
    _nTpos = CachedTransform().Position();
    _rotDir = {MathUtility::Random(-1.0f, 1.0f), MathUtility::Random(-1.0f, 1.0f)};
    _moveRange = Data->MoveRange * 1.5f;
}

void FlyTrailEntity::FixedUpdate(float dt) {
    if (!Available() || !Data) return;
    engine::GameObject* target = Data->Target.Get();
    if (!target) return;
    Data->KeepTime -= dt;
    // Stopping just short of zero also keeps the division by KeepTime below from blowing up.
    if (Data->KeepTime <= 0.05f) {
        HideSelf();
        return;
    }
    _angle += dt * _angleSpeed;
    const float s = std::sin(glm::radians(_angle));
    _localPosDistance = {_rotDir.x * s * _moveRange, std::abs(_rotDir.y * s * _moveRange),
                         _rotDir.y * s * _moveRange};
    const engine::Vec3 goal = target->GetTransform().Position() + Data->Offeset;
    const engine::Vec3 toGoal = goal - _nTpos;
    const float distance = glm::length(toGoal);
    // Recomputed each step from what is left, so a moving target is still reached: 10 units with
    // 0.5 seconds left gives 20 units per second.
    _moveSpeed = distance / Data->KeepTime;
    _moveDir = distance > 1e-6f ? toGoal / distance : engine::Vec3(0.0f);
    _nTpos += _moveDir * _moveSpeed * dt;
    CachedTransform().SetPosition(_nTpos + _localPosDistance);
}

void FlyTrailEntity::OnHide(bool isShutdown, const std::any& userData) {
    Entity::OnHide(isShutdown, userData);
    // A later show must not draw a streak from the old place.
    std::vector<engine::TrailRenderer*> trails;
    GetGameObject().GetComponentsInChildren(trails, true);
    for (engine::TrailRenderer* trail : trails)
        trail->Clear();
}

}  // namespace KivSpace
