// Curve row (table PlayerRenderLevel): the value at position k is the body entity type id worn at level k
// (an Entity and a RenderMat row id). Row ids: the Level rows' Render columns.
#pragma once

#include "kiv/data/DRCurveRow.h"

namespace KivSpace {

class DRPlayerRenderLevel final : public DRCurveRow<int32_t, DRPlayerRenderLevel> {};

}  // namespace KivSpace
