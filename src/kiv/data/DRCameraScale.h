// Curve row (table CameraScale): the value at position k is the camera zoom factor at level k. Row ids: the
// racer's render level id.
#pragma once

#include "kiv/data/DRCurveRow.h"

namespace KivSpace {

class DRCameraScale final : public DRCurveRow<float, DRCameraScale> {};

}  // namespace KivSpace
