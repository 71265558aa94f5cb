// Reading the UI's named-choice fields ("shape": "Rounded") from scene and prefab files.
#pragma once

#include "engine/core/Fields.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace engine::ui_detail {

// Sets `out` to the value named by the field (names compared without regard to case); a name
// that matches none is reported with the accepted names and leaves `out` as it was.
template <typename E>
bool GetChoice(const Fields& fields, std::string_view key, E& out,
               std::initializer_list<std::pair<std::string_view, E>> choices) {
    std::string text;
    if (!fields.Get(key, text)) return false;
    auto lower = [](std::string_view s) {
        std::string r(s);
        for (char& c : r)
            c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        return r;
    };
    const std::string wanted = lower(text);
    std::string names;
    for (const auto& [name, value] : choices) {
        if (lower(name) == wanted) {
            out = value;
            return true;
        }
        if (!names.empty()) names += ", ";
        names += name;
    }
    fields.Error(key, "unknown value '" + text + "' (expected one of " + names + ")");
    return false;
}

// A colour under its British or American spelling ("colour" wins when both are present).
inline bool GetColour(const Fields& fields, std::string_view british, std::string_view american, Vec4& out) {
    if (fields.Has(british)) return fields.Get(british, out);
    return fields.Get(american, out);
}

}  // namespace engine::ui_detail
