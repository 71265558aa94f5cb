// The checkpoint rows of a level, per stage: computer racers ask it which checkpoint to go for
// next. Rows register themselves as the level scene starts.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/data/SharedTypes.h"
#include "kiv/game/SingletonMono.h"

#include <utility>
#include <vector>

namespace KivSpace {

class CheckComponent;
class CheckRowComponent;

class CheckManager : public SingletonMono<CheckManager> {
public:
    using RowList = std::vector<engine::Handle<CheckRowComponent>>;

    CheckManager() { SetTickMask(kTickNone); }

    // Stage keys in insertion order; one empty list per stage after Init, no keys before the
    // first Init and after ClearAllCached.
    std::vector<std::pair<KivSpace::StageIndex, RowList>> RowComponents;

    void Init();
    void AddRowComponent(CheckRowComponent& checkRow, KivSpace::StageIndex stage);
    // Uniform in [0, row count); 0 without rows.
    int GetRandomRow(KivSpace::StageIndex stage) const;
    // The row with the fewest checkpoints not owned by `type` (the first on ties); 0 without rows.
    int GetMinRow(FoodType type, KivSpace::StageIndex stage) const;
    // Null without rows (or for a row index outside the stage's rows).
    CheckComponent* GetCheckPoint(int row, FoodType type, KivSpace::StageIndex stage) const;
    void ClearAllCached() override;

private:
    const RowList* Rows(KivSpace::StageIndex stage) const;
};

}  // namespace KivSpace
