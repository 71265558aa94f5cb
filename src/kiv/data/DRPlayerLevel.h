// Curve row (table PlayerLevel): the value at position k is the exp needed to go from level k to level k +
// 1. Row ids: the racer kinds' PlayerLevelID, and 1000 for the checkpoint guards.
#pragma once

#include "kiv/data/DRCurveRow.h"

namespace KivSpace {

class DRPlayerLevel final : public DRCurveRow<int32_t, DRPlayerLevel> {};

}  // namespace KivSpace
