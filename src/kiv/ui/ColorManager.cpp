/*
 * Picks a racer's flat colour from its slot; the four slot colours come from the scene, while the
 * fallback is fixed in code and so cannot be changed by scene data.
 */
#include "kiv/ui/ColorManager.h"

#include "engine/core/Fields.h"

namespace KivSpace {

engine::Vec4 ColorManager::GetColorWithFoodType(MatEnum u) const {
    switch (u) {
        case MatEnum::One:
            return Color1;
        case MatEnum::Two:
            return Color2;
        case MatEnum::Three:
            return Color3;
        case MatEnum::four:
            return Color4;
        default:
            return engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f);
    }
}

// Each key is read independently, so a scene may set just some of them.
void ColorManager::Read(const engine::Fields& fields) {
    fields.Get("Color1", Color1);
    fields.Get("Color2", Color2);
    fields.Get("Color3", Color3);
    fields.Get("Color4", Color4);
}

}  // namespace KivSpace
