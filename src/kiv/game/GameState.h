// The game's top-level state and a level's outcome.
#pragma once

#include <cstdint>
#include <string_view>

namespace KivSpace {

enum class GameState : int32_t {
    None = 0,
    Init = 1,
    HomeLoad = 2,
    Loading = 3,
    Loaded = 4,
    Start = 5,
    Finish = 6,
    Shutdown = 7,
};

enum class GameFinish : int32_t { None = 0, Success = 1, Fail = 2 };

std::string_view ToString(GameState state);
std::string_view ToString(GameFinish finish);

}  // namespace KivSpace
