// A row of checkpoints (its children, in order), taken one after another.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kiv/data/SharedTypes.h"

#include <vector>

namespace KivSpace {

class CheckComponent;

class CheckRowComponent : public engine::Component {
public:
    CheckRowComponent() { SetTickMask(kTickNone); }

    KivSpace::StageIndex StageIndex = KivSpace::StageIndex::Stage1;
    std::vector<engine::Handle<CheckComponent>> CachedCheckNode;

    // Gathers the children's checkpoints (adding one with defaults where a child has none).
    void Init();
    // How many of the row's checkpoints `type` does not own.
    int GetMinCheckPoint(FoodType type) const;
    // The checkpoint right after the last one `type` owns (the first when it owns none); null
    // when `type` owns the row's last one.
    CheckComponent* GetCheckPointPos(FoodType type) const;

    // Scene field: "StageIndex" (1, 2, 4, 8 or 16).
    void Read(const engine::Fields& fields) override;
    // The first time: Init, then registration with CheckManager under StageIndex.
    void OnEnable() override;

private:
    bool m_registered = false;
};

}  // namespace KivSpace
