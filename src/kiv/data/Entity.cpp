/*
 * Takes an entity from init through show to hide. OnShow keeps the shared data it is handed and
 * places the object from it; HideSelf later uses the id in that data to ask the entity service for
 * the hide.
 */
#include "kiv/data/Entity.h"

#include "engine/animation/LegacyAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/entity/EntityService.h"
#include "kiv/game/GameEntry.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"Entity"};
}

void Entity::OnInit(const std::any& userData) {
    EntityLogic::OnInit(userData);
    CachedAnimation =
        engine::Handle<engine::LegacyAnimation>(GetGameObject().GetComponent<engine::LegacyAnimation>());
}

void Entity::OnShow(const std::any& userData) {
    EntityLogic::OnShow(userData);
    // The pointer form of any_cast gives null on a wrong type instead of throwing; a held but
    // empty pointer is caught as well.
    const auto* data = std::any_cast<std::shared_ptr<EntityData>>(&userData);
    if (!data || !*data) {
        // Dropping the previous show's data makes HideSelf do nothing after a failed show.
        m_EntityData.reset();
        s_log.Error("Entity data is invalid.");
        return;
    }
    m_EntityData = *data;
    SetName("[Entity " + std::to_string(Id()) + "]");
    engine::Transform& t = CachedTransform();
    t.SetLocalPosition(m_EntityData->Position);
    t.SetLocalRotation(m_EntityData->Rotation);
    t.SetLocalScale(engine::Vec3(1.0f));
}

void Entity::HideSelf() {
    if (!m_EntityData || !GameEntry::Entity) return;
    if (GameEntry::Entity->HasEntity(m_EntityData->Id())) GameEntry::Entity->HideEntity(m_EntityData->Id());
}

}  // namespace KivSpace
