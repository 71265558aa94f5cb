// The camera view a view port asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
class Fields;
}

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
// "GameView" -> GameView; no value for any other text.
std::optional<ViewPort> ViewPortFromString(std::string_view name);
// Reads a view port field given by name ("FightView") or by value (5). A bad value is reported
// through `fields` and leaves `out` as it was.
bool ReadViewPort(const engine::Fields& fields, std::string_view key, ViewPort& out);

}  // namespace KivSpace
