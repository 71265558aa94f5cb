/*
 * Takes a brick wall from a racer's challenge to its disappearance. CachedFightPlayer closes the
 * wall to new fights and compares levels; in both outcomes ReleaseLater reports the end of the
 * fight, and it reopens the wall unless it was smashed. A smashed wall also goes through
 * FallWalls, which turns the bricks into moving bodies and schedules the switch-off. Started walls
 * share one static list of handles, maintained by Start and OnDestroy.
 */
#include "kiv/stage/BrickComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/TextMesh.h"
#include "framework/event/EventService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/services/ABTestHelper.h"
#include "kiv/stage/GameCheckFightEvent.h"

#include <algorithm>

namespace KivSpace {

void BrickComponent::Read(const engine::Fields& fields) {
    CheckComponent::Read(fields);
    std::vector<float> keys;
    // Without the field the present curve stays. A lone number is dropped as half a pair, which
    // leaves no keys.
    if (fields.Get("curve", keys)) {
        if (keys.size() % 2 != 0) {
            fields.Error("curve", "expected pairs of time and weight; the last number is left out");
            keys.pop_back();
        }
        curve = std::move(keys);
    }
}

void BrickComponent::Start() {
    _layerMask = GetEngine().Layers().NameToLayer("Brick");
    _canFight = true;
    _smashed = false;
    _cachedTransform = &GetTransform();
    engine::GameObject& self = GetGameObject();
    _uiNumber.Reset();
    for (const auto& child : self.Children())
        if (child->Name() == "UINumber") {
            _uiNumber = engine::Handle<engine::TextMesh>(child->GetComponent<engine::TextMesh>());
            break;
        }
    if (engine::TextMesh* label = _uiNumber.Get()) label->SetText(std::to_string(CheckNeedLevel));
    std::erase_if(s_walls, [](const engine::Handle<BrickComponent>& h) { return !h.Get(); });
    s_walls.emplace_back(this);
}

void BrickComponent::OnDestroy() {
    // Removes this wall along with the expired handles, since its own handle may still resolve
    // during the call.
    std::erase_if(s_walls,
                  [this](const engine::Handle<BrickComponent>& h) { return !h.Get() || h.Get() == this; });
}

// Keys must be in ascending order of time. With keys (0, 1) and (1, 0.2), t = 0.5 gives 1 + (0.2 -
// 1) * 0.5 = 0.6.
float BrickComponent::EvaluateCurve(float t) const {
    if (curve.size() < 2) return 1.0f;
    if (t <= curve[0]) return curve[1];
    for (size_t i = 2; i + 1 < curve.size(); i += 2) {
        const float t0 = curve[i - 2], w0 = curve[i - 1], t1 = curve[i], w1 = curve[i + 1];
        // Two keys at the same time would divide by zero, so the later weight is taken.
        if (t <= t1) return t1 > t0 ? w0 + (w1 - w0) * (t - t0) / (t1 - t0) : w1;
    }
    return curve[curve.size() - 1];
}

void BrickComponent::CachedFightPlayer(PlayerEntity* fightPlayer) {
    if (!fightPlayer) return;
    _playerEntity = engine::Handle<PlayerEntity>(fightPlayer);
    _canFight = false;
    _targetId = fightPlayer->Id();
    // An equal level is enough: a racer at 10 smashes a wall that needs 10.
    if (fightPlayer->PlayerLevel < CheckNeedLevel) {
        StartRoutine(ReleaseLater(1.0f));
        return;
    }
    if (!ABTestHelper::Instance() || ABTestHelper::Instance()->ABTest_ReduceExp())
        fightPlayer->ReduceLevel(-CheckNeedLevel);
    fightPlayer->stats.wallsSmashed += 1;
    _smashed = true;
    HideUINode();
    fightPlayer->PlayAnim(PlayerState::PlayerCheckFight, false);
    FallWalls(fightPlayer->GetTransform().Position(), fightPlayer->GetMaxLevelRadio());
    StartRoutine(ReleaseLater(0.2f));
}

engine::Routine BrickComponent::ReleaseLater(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The event carries the stored id, so it does not depend on the racer still existing.
    if (GameEntry::Event)
        GameEntry::Event->Fire(this, std::make_unique<GameCheckFightEvent>(_targetId, true));
    _canFight = !_smashed;
}

void BrickComponent::HideUINode() {
    if (engine::TextMesh* label = _uiNumber.Get()) label->GetGameObject().SetActive(false);
}

void BrickComponent::FallWalls(const engine::Vec3& pos, float playerPower) {
    for (const auto& child : GetGameObject().Children()) {
        auto* body = child->GetComponent<engine::RigidBody>();
        if (!body) continue;
        // A negative index means there is no such layer, and the brick then keeps its own.
        if (_layerMask >= 0) child->SetLayer(_layerMask);
        // A standing wall's bodies may wait switched off: its bricks are plain solid colliders
        // until it falls, and cost the physics step nothing.
        body->SetEnabled(true);
        body->SetKinematic(false);
        const engine::Vec3 noise(MathUtility::Random(-0.5f, 0.5f), MathUtility::Random(-0.1f, 0.5f),
                                 MathUtility::Random(-0.5f, 0.5f));
        const engine::Vec3 at = child->GetTransform().Position();
        // The offset is not normalized, so distance itself adds to the push on top of the curve's
        // weight. Past a distance of 1 the weight stays at its value for 1.
        const engine::Vec3 direction = (at - pos) + noise;
        const float t = std::clamp(glm::distance(at, pos), 0.0f, 1.0f);
        const float w = EvaluateCurve(t);
        const float k = MathUtility::Random(200.0f, 300.0f);
        // With playerPower 1.5, k 250 and w 0.6 the direction is multiplied by 0.6 * (2.0 * 250) =
        // 300.
        body->AddForce(direction * w * ((playerPower + 0.5f) * k));
    }
    StartRoutine(GoneLater());
}

engine::Routine BrickComponent::GoneLater() {
    co_await engine::WaitForSeconds{2.0f};
    GetGameObject().SetActive(false);
}

}  // namespace KivSpace
