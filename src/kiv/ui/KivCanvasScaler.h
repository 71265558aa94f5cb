// The forms' canvas scaler: matches the axis with the smaller screen-to-reference ratio, so the
// whole reference layout stays on screen (by width on a relatively narrow screen, by height on a
// relatively wide one).
#pragma once

#include "engine/ui/CanvasScaler.h"

namespace KivSpace {

class KivCanvasScaler : public engine::CanvasScaler {
protected:
    void HandleScaleWithScreenSize(engine::Vec2 screenSize) override;
};

}  // namespace KivSpace
