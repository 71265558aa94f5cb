/*
 * Keeps one shared material per name in a hash map and fills the map from JSON text. Load checks
 * each entry, fetches or makes the material under its name, and lets the material read its own
 * fields. Material pointers handed out earlier see the new values, because existing objects are
 * changed in place.
 */
#include "engine/render/MaterialLibrary.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

namespace {
const Logger s_log{"Material"};
}

MaterialLibrary::MaterialLibrary() : m_default(std::make_shared<Material>("Default-Lit", "lit")) {
    // The map and m_default share one object, so a file entry named "Default-Lit" changes the
    // default too. Adding another material under that name replaces only the map's entry.
    Add(m_default);
}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name) const {
    auto it = m_materials.find(name);
    return it == m_materials.end() ? nullptr : it->second;
}

std::shared_ptr<Material> MaterialLibrary::GetOrCreate(std::string_view name, std::string_view shader) {
    // An existing material is returned as it is, and `shader` is then ignored.
    if (auto found = Get(name)) return found;
    auto material = std::make_shared<Material>(std::string(name), std::string(shader));
    m_materials.emplace(std::string(name), material);
    return material;
}

void MaterialLibrary::Add(std::shared_ptr<Material> material) {
    if (!material) return;
    // Copied out first, because the next statement moves `material` away.
    std::string name = material->Name();
    m_materials[std::move(name)] = std::move(material);
}

std::vector<std::string> MaterialLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, material] : m_materials)
        names.push_back(name);
    // The hash map has no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

int MaterialLibrary::Load(std::string_view text, std::string_view fileName) {
    nlohmann::json root;
    if (!ObjectReader::ParseJson(text, fileName, root)) return 0;
    const Fields top(root, std::string(fileName));
    const nlohmann::json* list = top.Find("materials");
    if (list == nullptr || !list->is_array()) {
        s_log.Error("{}: a materials file needs a \"materials\" array", fileName);
        return 0;
    }
    int read = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        const std::string where = std::string(fileName) + ": /materials/" + std::to_string(i);
        if (!entry.is_object()) {
            s_log.Error("{}: expected an object", where);
            continue;
        }
        const Fields fields(entry, where);
        std::string name;
        if (!fields.Get("name", name) || name.empty()) {
            s_log.Error("{}: a material needs a \"name\"", where);
            continue;
        }
        // Filling in place keeps renderers that already hold the material in step with the file.
        auto material = GetOrCreate(name);
        material->Read(fields);
        // Counts entries, not distinct materials: two entries with one name fill the same material
        // in turn and count as 2.
        ++read;
    }
    return read;
}

}  // namespace engine
