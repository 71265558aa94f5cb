// The game's side of every entity: remembers the data it was shown with and places itself there.
#pragma once

#include "framework/entity/EntityLogic.h"
#include "kiv/data/EntityData.h"

#include <memory>

namespace engine {
class LegacyAnimation;
}

namespace KivSpace {

class Entity : public framework::EntityLogic {
public:
    // The data of the last show; null when the show carried no valid data.
    std::shared_ptr<EntityData> m_EntityData;
    // The legacy animation component on the entity's object, looked up once at init.
    engine::Handle<engine::LegacyAnimation> CachedAnimation;

    int Id() const { return EntityId(); }

    void OnInit(const std::any& userData) override;
    void OnShow(const std::any& userData) override;
    // Hides this entity if the entity service still has it; a second call does nothing.
    virtual void HideSelf();
};

}  // namespace KivSpace
