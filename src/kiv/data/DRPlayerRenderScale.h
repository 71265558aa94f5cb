// Curve row (table PlayerRenderScale): the value at position k is the body scale increment of level k. Row
// ids as in PlayerLevel.
#pragma once

#include "kiv/data/DRCurveRow.h"

namespace KivSpace {

class DRPlayerRenderScale final : public DRCurveRow<float, DRPlayerRenderScale> {};

}  // namespace KivSpace
