/*
 * Ties the ground ring to its racer. Showing the ring registers it with the racer, which turns
 * down a surplus one and otherwise pushes the current fill and scale into it. From then on the
 * racer sets a target fill, and each frame the ring copies the racer's position and eases its
 * shown fill towards that target.
 */
#include "kiv/racers/LevelProgressEntity.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/ui/ColorManager.h"

#include <cstring>

namespace KivSpace {

void LevelProgressEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    // Cleared before the racer is told of the ring below, because that call already sets the real
    // target through RefreshRenderUIData.
    _targetRadio = 0.0f;
    Data = std::dynamic_pointer_cast<LevelProgressEntityData>(m_EntityData);
    m_placed.Forget();
    m_angleShown = false;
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
    // A racer standing still, or a ring filled as far as it goes, writes what it wrote the frame
    // before: those writes are skipped.
    if (PlayerEntity* owner = Owner())
        m_placed.SetPosition(CachedTransform(), owner->GetTransform().Position());
    // Each frame closes a tenth of the gap: from 0 towards 0.5 the fill goes 0.05, 0.095 and so
    // on.
    _curtargetRadio += (_targetRadio - _curtargetRadio) * 0.1f;
    const float angle = _curtargetRadio * 361.0f;
    if (m_angleShown && std::memcmp(&angle, &m_shownAngle, sizeof angle) == 0) return;
    PropertyBlock.SetFloat("_Angle", angle);
    if (engine::MeshRenderer* r = ProgressbarRenderer.Get()) r->SetPropertyBlock(PropertyBlock);
    m_angleShown = true;
    m_shownAngle = angle;
}

void LevelProgressEntity::RefreshLevelScale(float scale) {
    CachedTransform().SetLocalScale(engine::Vec3(scale));
}

}  // namespace KivSpace
