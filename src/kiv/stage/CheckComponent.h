// One checkpoint of a row: who owns it, what level beats its guard, and whether it is guarded.
// The guard entity and its fight live with the guard; this is what racers and the manager ask.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kiv/data/SharedTypes.h"

namespace KivSpace {

class CheckRowComponent;

class CheckComponent : public engine::Component {
public:
    CheckComponent() { SetTickMask(kTickNone); }

    int RenderID = 20000;  // entity type id of the guard
    engine::Handle<CheckRowComponent> ParentComp;
    FoodType foodType = FoodType::Public;  // the owner
    KivSpace::MatEnum MatEnum = KivSpace::MatEnum::None;
    int CheckNeedLevel = 10;
    int _renderId = 10000;
    bool HasPlayerRender = false;  // a guard stands here and has not been beaten

    void CachedMatEnum(KivSpace::MatEnum mat) { MatEnum = mat; }
    void CachedParent(CheckRowComponent& row);
};

}  // namespace KivSpace
