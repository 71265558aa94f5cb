// Form ids: the row ids of the UIForm table.
#pragma once

#include <cstdint>

namespace KivSpace {

enum class UIFormId : uint8_t { HomeForm = 100, GameForm = 101, SuccessForm = 102, FailForm = 103 };

}  // namespace KivSpace
