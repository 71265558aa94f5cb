// Curve row (table PlayerRenderMoveSpeed): the value at position k is the move speed at level k. Row ids:
// the racer kinds' PlayerSpeedID.
#pragma once

#include "kiv/data/DRCurveRow.h"

namespace KivSpace {

class DRPlayerRenderMoveSpeed final : public DRCurveRow<float, DRPlayerRenderMoveSpeed> {};

}  // namespace KivSpace
