// One checkpoint of a row: who owns it, what level beats its guard, and whether it is guarded.
// The guard entity and its fight live with the guard; this is what racers and the manager ask.
// Scene fields: "RenderID" (the guard's entity type id), "CheckNeedLevel", "MatEnum", "foodType".
// The checkpoint's own renderers (a pad, a flag) wear the owner's colour.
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

    void Read(const engine::Fields& fields) override;
    // The first time: the guard is shown (a brick wall shows none).
    void OnEnable() override;

    // Shows a guard of entity type `id` here, facing the way racers come from.
    void RefreshRender(int id);
    // A new owner: the guard is gone; with the returning-guard switch on, a new one comes 4 s later.
    void CachedFoodType(FoodType type);
    void CachedMatEnum(KivSpace::MatEnum mat);
    void CachedParent(CheckRowComponent& row);

protected:
    // Whether the first enable shows a guard.
    virtual bool ShowsGuard() const { return true; }

private:
    void PaintOwner();
    engine::Routine ReliveLater();
    bool m_started = false;
};

}  // namespace KivSpace
