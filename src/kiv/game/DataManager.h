// A few scene-wide references and the food refresh time.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/game/SingletonMono.h"

namespace KivSpace {

class DataManager : public SingletonMono<DataManager> {
public:
    DataManager() { SetTickMask(kTickNone); }

    engine::Handle<engine::GameObject> UICamera;
    // Seconds a taken food spot stays empty.
    float FoodAutoRefreshTime = 3.0f;
    // The finish line of the level, set when the line starts.
    engine::Handle<engine::Component> FinshlineComponent;
    engine::Transform* FinishTransform() const;

    void Awake() override;
};

}  // namespace KivSpace
