// Stage markers placed in level scenes. A FoodsStageIndex marks the food root of one stage: its
// children are that stage's food spots.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace KivSpace {

enum class StageIndex : int32_t { Stage1 = 1, Stage2 = 2, Stage3 = 4, Stage4 = 8, Stage5 = 16 };

// A stage marker that a racer's body can touch.
class IStage {
public:
    virtual ~IStage() = default;
    virtual StageIndex GetStageIndex() const = 0;
};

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
