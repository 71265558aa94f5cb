// The shared materials of a game, by name. The game's material tables and the scene and prefab
// readers look materials up here, so two renderers naming "Food_1" share one material (and
// batch together), and swapping a body's materials is swapping names. Holds no GPU state: it
// works the same in headless runs.
//
// A materials file: { "materials": [ { "name": "Food_1", "shader": "lit", "color": "#FF4040",
//   "texture": "Textures/dots.png", "transparent": false, "floats": { "_Glossiness": 0.3 },
//   "colors": { "_EmissionColor": "#000000" } }, ... ] }
#pragma once

#include "engine/render/Material.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class MaterialLibrary {
public:
    MaterialLibrary();

    // The material of that name, or null.
    std::shared_ptr<Material> Get(std::string_view name) const;
    // The material of that name, made (with `shader` and white) when it does not exist yet.
    std::shared_ptr<Material> GetOrCreate(std::string_view name, std::string_view shader = "lit");
    // Adds or replaces a material under its own name.
    void Add(std::shared_ptr<Material> material);
    bool Has(std::string_view name) const { return Get(name) != nullptr; }
    std::vector<std::string> Names() const;

    // Reads a materials file (see above). Bad entries are logged with the file and the entry
    // and skipped; returns how many materials were read.
    int Load(std::string_view text, std::string_view fileName);

    // The material renderers fall back to when they name none: white "lit".
    const std::shared_ptr<Material>& Default() const { return m_default; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<Material>, Hash, std::equal_to<>> m_materials;
    std::shared_ptr<Material> m_default;
};

}  // namespace engine
