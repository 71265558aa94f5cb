/*
 * Turns view ports into names and back, and reads one from a field that holds either form.
 * ToString is the single source of names: the text lookup compares against its results, so both
 * directions stay in step.
 */
#include "kiv/camera/ViewPort.h"

#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <string>

namespace KivSpace {

namespace {
// Both readers search this list, so an enumerator missing here can be written by ToString but not
// read by name or number.
constexpr ViewPort kAllPorts[] = {ViewPort::None,        ViewPort::HomeView, ViewPort::GameView,
                                  ViewPort::SuccessView, ViewPort::FailView, ViewPort::FightView,
                                  ViewPort::CustomView};
}

std::string_view ToString(ViewPort port) {
    switch (port) {
        case ViewPort::None:
            return "None";
        case ViewPort::HomeView:
            return "HomeView";
        case ViewPort::GameView:
            return "GameView";
        case ViewPort::SuccessView:
            return "SuccessView";
        case ViewPort::FailView:
            return "FailView";
        case ViewPort::FightView:
            return "FightView";
        case ViewPort::CustomView:
            return "CustomView";
    }
    return "?";
}

std::optional<ViewPort> ViewPortFromString(std::string_view name) {
    // The match is exact and case-sensitive: "gameview" finds nothing.
    for (ViewPort port : kAllPorts)
        if (ToString(port) == name) return port;
    return std::nullopt;
}

bool ReadViewPort(const engine::Fields& fields, std::string_view key, ViewPort& out) {
    // An absent field gives false without an error, which keeps the caller's default.
    if (!fields.Has(key)) return false;
    const nlohmann::json& value = fields.Raw().at(std::string(key));
    if (value.is_string()) {
        if (auto port = ViewPortFromString(value.get<std::string>())) {
            out = *port;
            return true;
        }
        fields.Error(key, "unknown view port '" + value.get<std::string>() + "'");
        return false;
    }
    int number = 0;
    if (!fields.Get(key, number)) return false;
    for (ViewPort port : kAllPorts) {
        // Comparing before assigning keeps undeclared values out of the enum: 5 gives FightView, 7
        // matches nothing and is reported.
        if (static_cast<int>(port) == number) {
            out = port;
            return true;
        }
    }
    fields.Error(key, "view port " + std::to_string(number) + " is out of range (0 to 6)");
    return false;
}

}  // namespace KivSpace
