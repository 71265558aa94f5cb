// Stage markers placed in level scenes. A FoodsStageIndex marks the food root of one stage: its
// children are that stage's food spots.
#pragma once

#include "engine/core/Component.h"
#include "kiv/data/ContactInterfaces.h"
#include "kiv/data/SharedTypes.h"

namespace KivSpace {

class StageIndexComponent : public engine::Component {
public:
    StageIndexComponent() { SetTickMask(kTickNone); }
    void Read(const engine::Fields& fields) override;

    // Declared last: from here on the name means the field inside the class.
    KivSpace::StageIndex StageIndex = KivSpace::StageIndex::Stage1;
};

class FoodsStageIndex : public StageIndexComponent, public IStage {
public:
    KivSpace::StageIndex GetStageIndex() const override { return StageIndex; }
};

}  // namespace KivSpace
