/*
 * Places a visual at its target when shown, then on each update advances a clock, asks to be
 * hidden once the keep time is reached and places it again. OnShow clears what an earlier show
 * left behind before it reads the new data. With neither target, the position is left alone here.
 */
#include "kiv/ui/Effect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/entity/EntityService.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/game/GameEntry.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"Effect"};
}

bool Effect::Show(std::shared_ptr<EffectData> data) {
    return EntityExtension::ShowDefaultEntity<Effect>(std::move(data), "Effect");
}

void Effect::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    _effectData = std::dynamic_pointer_cast<EffectData>(m_EntityData);
    _cachedEntity.Reset();
    // Without this, a pose remembered from the last show could suppress the first position write.
    m_placed.Forget();
    _elapseSeconds = 0.0f;
    if (!_effectData) {
        s_log.Error("Effect data is invalid.");
        return;
    }
    if (_effectData->TargetId != 0 && GameEntry::Entity) {
        _cachedEntity = engine::Handle<Entity>(
            dynamic_cast<Entity*>(GameEntry::Entity->GetEntity(_effectData->TargetId)));
        if (_effectData->Attrach) GameEntry::Entity->AttachEntity(Id(), _effectData->TargetId);
    }
    const float s = _effectData->Scale;
    CachedTransform().SetLocalScale(engine::Vec3(s, s, s));
    FollowTargets();
}

void Effect::OnHide(bool isShutdown, const std::any& userData) {
    Entity::OnHide(isShutdown, userData);
    _cachedEntity.Reset();
}

void Effect::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!_effectData) return;
    _elapseSeconds += elapseSeconds;
    // With KeepTime 0.5 and frames of 0.2, the third update (0.6) hides it.
    if (_elapseSeconds >= _effectData->KeepTime) HideSelf();
    FollowTargets();
}

// Dereferences _effectData unchecked, so callers must first rule out null, as OnShow and OnUpdate
// do.
void Effect::FollowTargets() {
    engine::Transform& t = CachedTransform();
    if (const Entity* entity = _cachedEntity.Get(); entity && entity->Available())
        m_placed.SetPosition(t, entity->CachedTransform().Position() + _effectData->Offset);
    // A target transform wins over a target entity.
    if (const engine::GameObject* target = _effectData->Target.Get())
        m_placed.SetPosition(t, target->GetTransform().Position() + _effectData->Offset);
}

}  // namespace KivSpace
