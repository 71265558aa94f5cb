// A visual effect entity (a burst, a hit, a level-up, an aura): placed at a point, or following
// a transform or another entity, for EffectData::KeepTime seconds of frame time, then it hides
// itself. With Attrach it hangs under its target entity and hides with it.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/data/Entity.h"
#include "kiv/data/EntityData.h"
#include "kiv/game/PlacedTransform.h"

#include <memory>

namespace KivSpace {

class Effect : public Entity {
public:
    // The data of the last show; null when the show carried no EffectData.
    std::shared_ptr<EffectData> _effectData;
    float _elapseSeconds = 0.0f;
    // The entity followed (EffectData::TargetId), or none.
    engine::Handle<Entity> _cachedEntity;

    // Shows an effect in the entity group "Effect" from the Entity row data->TypeId().
    static bool Show(std::shared_ptr<EffectData> data);

    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void FollowTargets();
    PlacedTransform m_placed;  // where it was put last: one at rest beside a still target skips the write
};

}  // namespace KivSpace
