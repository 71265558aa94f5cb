/*
 * Compares the font asset's JSON with the values the engine builds its font from and logs a
 * warning for each face, size or character list that differs. Nothing here changes the font, and a
 * difference still returns true.
 */
#include "kiv/game/FontAsset.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/text/Font.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Font"};
}  // namespace

bool CheckFontAsset(std::string_view text, std::string_view fileName) {
    nlohmann::json j;
    if (!engine::ObjectReader::ParseJson(text, fileName, j)) return false;
    if (!j.is_object()) {
        s_log.Error("{}: expected an object", fileName);
        return false;
    }
    const engine::Fields f(j, std::string(fileName));
    const engine::Font::Source built = engine::Font::DefaultSource();
    const auto differs = [&](std::string_view key, const std::string& value, const std::string& engineValue) {
        s_log.Warn("{}: /{}: {}, but the game's font is built with {}; the asset does not change it",
                   fileName, key, value, engineValue);
    };
    std::string family;
    f.Get("family", family);  // a name for people: the faces below are what is drawn
    for (const auto& [key, path] :
         {std::pair{"regular", built.regularPath}, std::pair{"bold", built.boldPath}}) {
        std::string file;
        // Only a value that Get delivers is compared.
        if (f.Get(key, file) && file != path) differs(key, "'" + file + "'", "'" + std::string(path) + "'");
    }
    float size = 0.0f;
    // Compared exactly, without a tolerance.
    if (f.Get("sdfPixelSize", size) && size != built.atlasPixelSize)
        differs("sdfPixelSize", fmt::format("{}", size), fmt::format("{}", built.atlasPixelSize));
    std::vector<float> extra;
    // Code points are read as floats, which hold whole numbers exactly up to 16777216, well past
    // Unicode's last, 1114111, so the comparison loses nothing. Order and repeats count too: 8211,
    // 8212 differs from 8212, 8211.
    if (f.Get("extraCodepoints", extra)) {
        std::vector<float> engineExtra;
        for (char32_t c : built.extraCodepoints)
            engineExtra.push_back(static_cast<float>(c));
        if (extra != engineExtra)
            differs("extraCodepoints", fmt::format("{}", fmt::join(extra, ", ")),
                    fmt::format("{}", fmt::join(engineExtra, ", ")));
    }
    return true;
}

}  // namespace KivSpace
