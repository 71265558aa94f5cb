/*
 * Chooses the axis to match, then hands over to the engine's scaler.
 */
#include "kiv/ui/KivCanvasScaler.h"

namespace KivSpace {

void KivCanvasScaler::HandleScaleWithScreenSize(engine::Vec2 screenSize) {
    const engine::Vec2 reference = ReferenceResolution();
    // A reference side of zero skips the divisions and keeps the match value.
    if (reference.x > 0.0f && reference.y > 0.0f)
        SetMatchWidthOrHeight(screenSize.x / reference.x < screenSize.y / reference.y ? 0.0f : 1.0f);
    engine::CanvasScaler::HandleScaleWithScreenSize(screenSize);
}

}  // namespace KivSpace
