// One flat colour per racer colour slot, for the level badges and bars. Scene data; white
// unless the scene sets them.
//
// File fields: "Color1" ... "Color4", each [r, g, b, a] (0..1) or "#RRGGBB[AA]".
#pragma once

#include "engine/core/Math.h"
#include "kiv/data/SharedTypes.h"
#include "kiv/game/SingletonMono.h"

namespace KivSpace {

class ColorManager : public SingletonMono<ColorManager> {
public:
    ColorManager() { SetTickMask(kTickNone); }

    engine::Vec4 Color1{1.0f};
    engine::Vec4 Color2{1.0f};
    engine::Vec4 Color3{1.0f};
    engine::Vec4 Color4{1.0f};

    // The colour of slots One to four; pure red for None, pub and anything else, so a racer
    // without a slot shows up at once.
    engine::Vec4 GetColorWithFoodType(MatEnum u) const;

    void Read(const engine::Fields& fields) override;
};

}  // namespace KivSpace
