// The tuning values the game reads from its config (Configs/DefaultConfig.txt), by key. Every read
// names its key from here, so kiv-assetcheck can tell an entry of the file that nothing reads (a
// misspelled key leaves the game on its built-in value without a word) and a key the game reads
// that the file lacks.
#pragma once

#include <array>
#include <string_view>

namespace KivSpace::config {

inline constexpr std::string_view kFoodsHalving = "Foods.halving";
inline constexpr std::string_view kFoodsRefreshTime = "Foods.RefreshTIme";
inline constexpr std::string_view kDoorAutoRefreshInterval = "Door.AutoRefreshInterval";
inline constexpr std::string_view kDoorKeepInterval = "Door.DoorKeepInterval";
inline constexpr std::string_view kDoorAutoRefreshCountOnce = "Door.AutoRefreshCountOnce";
inline constexpr std::string_view kPlayerBeAttrackInterval = "Player.beAttrackInterval";
inline constexpr std::string_view kPlayerJumpImpulse = "Player.jumpImpulse";
inline constexpr std::string_view kPlayerDeathkInterval = "Player.deathkInterval";

inline constexpr std::array kKeys = {kFoodsHalving,      kFoodsRefreshTime,         kDoorAutoRefreshInterval,
                                     kDoorKeepInterval,  kDoorAutoRefreshCountOnce, kPlayerBeAttrackInterval,
                                     kPlayerJumpImpulse, kPlayerDeathkInterval};

}  // namespace KivSpace::config
