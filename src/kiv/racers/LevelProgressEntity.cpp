/*
 * Keeps a ring under its racer and eases its fill towards the racer's level progress. OnShow finds
 * the owner and offers the ring to it; the owner may turn it down, and otherwise pushes progress
 * and scale into it from then on. OnUpdate follows the owner's position and passes the fill to the
 * renderer through a property block.
 */
#include "kiv/racers/LevelProgressEntity.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/ui/ColorManager.h"

namespace KivSpace {

void LevelProgressEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    _targetRadio = 0.0f;
    Data = std::dynamic_pointer_cast<LevelProgressEntityData>(m_EntityData);
    m_owner = Data ? engine::Handle<PlayerEntity>(dynamic_cast<PlayerEntity*>(Data->Owner.Get())) : nullptr;
    ProgressbarRenderer = engine::Handle<engine::MeshRenderer>(
        GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true));
    PlayerEntity* owner = Owner();
    if (!owner) return;
    owner->CachdeLevelProgressEntity(*this);
    if (!Available()) return;  // a surplus ring hid itself
    PropertyBlock = engine::PropertyBlock{};
    if (owner->Data)
        PropertyBlock.SetColor("_Color",
                               ColorManager::Instance()->GetColorWithFoodType(owner->Data->MatEnum));
    if (engine::MeshRenderer* r = ProgressbarRenderer.Get()) r->SetPropertyBlock(PropertyBlock);
}

void LevelProgressEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    if (PlayerEntity* owner = Owner()) CachedTransform().SetPosition(owner->GetTransform().Position());
    // Closes a tenth of the remaining gap in each update, so the fill glides instead of jumping:
    // from 0 towards 1 it goes 0.1, 0.19, 0.271.
    _curtargetRadio += (_targetRadio - _curtargetRadio) * 0.1f;
    PropertyBlock.SetFloat("_Angle", _curtargetRadio * 361.0f);
    if (engine::MeshRenderer* r = ProgressbarRenderer.Get()) r->SetPropertyBlock(PropertyBlock);
}

void LevelProgressEntity::RefreshLevelScale(float scale) {
    CachedTransform().SetLocalScale(engine::Vec3(scale));
}

}  // namespace KivSpace
