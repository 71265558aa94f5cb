// The camera view a view port asks for.
#pragma once

#include <cstdint>
#include <string_view>

namespace KivSpace {

enum class ViewPort : int32_t {
    None = 0,
    HomeView = 1,
    GameView = 2,
    SuccessView = 3,
    FailView = 4,
    FightView = 5,
    CustomView = 6
};

std::string_view ToString(ViewPort port);

}  // namespace KivSpace
