// The finish line: the trigger whose touch ends the level. Its first child is the fireworks
// node, off from the start of the scene until the first racer crosses; the line's transform is
// where the racers run to at the end (DataManager::FinishTransform).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kiv/data/ContactInterfaces.h"

namespace KivSpace {

class FinshlineComponent : public engine::Component, public IFinish {
public:
    FinshlineComponent() { SetTickMask(kTickNone); }

    // The fireworks node (the first child), or none.
    engine::Handle<engine::GameObject> _fxNode;

    // Finds and switches off the fireworks, then registers the line with the DataManager.
    void Start() override;
    // Lights the fireworks: the node is switched on and its particle effects play; once lit
    // they stay so. A line without a fireworks node plays the particle effects on its own
    // object instead, at every crossing.
    void CollideFadeBack() override;
};

}  // namespace KivSpace
