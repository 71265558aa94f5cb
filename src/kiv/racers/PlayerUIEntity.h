// A screen-space element that follows another entity on screen: its first child is hung over
// the followed entity's position every frame. The game has it but shows none in play.
//
// Its asset is a canvas element: the root carries a Canvas and a RectTransform covering the
// screen, the first child is what moves.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/data/Entity.h"

namespace engine {
class RectTransform;
}

namespace KivSpace {

class PlayerUIEntity : public Entity {
public:
    std::shared_ptr<PlayerUIEntityData> Data;
    engine::Handle<engine::GameObject> UITarget;  // the followed entity's object
    engine::Handle<engine::RectTransform> ScreenRect;

    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace KivSpace
