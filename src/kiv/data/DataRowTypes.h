// Registers the game's data row classes with the data table service under their class names
// ("KivSpace.DRLevel", ...), which is how a table named "Level" finds its rows.
#pragma once

#include <array>
#include <string_view>

namespace framework {
class DataTableService;
}

namespace KivSpace {

void RegisterDataRowTypes(framework::DataTableService& dataTables);

// The data tables the game ships, in the order they are preloaded.
inline constexpr std::array<std::string_view, 10> kDataTableNames = {"CameraScale",
                                                                     "Entity",
                                                                     "Level",
                                                                     "Player",
                                                                     "PlayerLevel",
                                                                     "PlayerRenderLevel",
                                                                     "PlayerRenderMoveSpeed",
                                                                     "PlayerRenderScale",
                                                                     "RenderMat",
                                                                     "UIForm"};

}  // namespace KivSpace
