// Shows a racer: the logic class is chosen by the racer kind.
#pragma once

#include "kiv/data/EntityData.h"

#include <memory>

namespace KivSpace {

// MyPlayer -> MyPlayerEntity, AIPLayer1..4 -> AIPlayerEntity1..4; any other kind shows nothing.
// Null data logs "Data is invalid."; a missing Entity row logs its warning.
bool ShowPlayer(const std::shared_ptr<PlayerEntityData>& data);

}  // namespace KivSpace
