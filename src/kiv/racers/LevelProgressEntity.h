// The ring on the ground under a racer: in the racer's colour, the racer's size, filled as far
// as the racer is into its level.
#pragma once

#include "engine/render/Material.h"
#include "kiv/data/Entity.h"
#include "kiv/game/PlacedTransform.h"

namespace engine {
class MeshRenderer;
}

namespace KivSpace {

class PlayerEntity;

class LevelProgressEntity : public Entity {
public:
    std::shared_ptr<LevelProgressEntityData> Data;
    engine::Handle<engine::MeshRenderer> ProgressbarRenderer;
    engine::PropertyBlock PropertyBlock;
    float _targetRadio = 0.0f;
    float _curtargetRadio = 0.0f;

    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void RefreshLevelScale(float scale);
    void RefreshLevelProgress(float radio) { _targetRadio = radio; }

private:
    PlayerEntity* Owner() const { return m_owner.Get(); }
    // The racer the ring follows, looked up once when shown: the ring follows it every frame.
    engine::Handle<PlayerEntity> m_owner;
    PlacedTransform m_placed;
    // The fill last given to the renderer; its block holds it until the next show.
    bool m_angleShown = false;
    float m_shownAngle = 0.0f;
};

}  // namespace KivSpace
