/*
 * Turns the scene's material entries into per-set lookup maps and answers colour slot queries from
 * them. Read only records the entries; Awake makes or finds their materials and then fills the
 * maps, so the getters find nothing before it has run. One table index, 0 to 16, addresses the
 * recorded entries, the source table and the lookup map alike, through two arrays of member
 * pointers.
 */
#include "kiv/ui/MatManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace KivSpace {

namespace {
const engine::Logger s_log{"MatManager"};

using Table = std::vector<MatManager::StructData> MatManager::*;
using Map = MatManager::MatMap MatManager::*;

// Index i is MatType type(i + 1) = 100 x (i + 1); the last one is the foods'.
constexpr std::array<Table, 17> kTables = {
    &MatManager::PlayerDatas100,  &MatManager::PlayerDatas200,  &MatManager::PlayerDatas300,
    &MatManager::PlayerDatas400,  &MatManager::PlayerDatas500,  &MatManager::PlayerDatas600,
    &MatManager::PlayerDatas700,  &MatManager::PlayerDatas800,  &MatManager::PlayerDatas900,
    &MatManager::PlayerDatas1000, &MatManager::PlayerDatas1100, &MatManager::PlayerDatas1200,
    &MatManager::PlayerDatas1300, &MatManager::PlayerDatas1400, &MatManager::PlayerDatas1500,
    &MatManager::PlayerDatas1600, &MatManager::FoodDatas};
// Must keep the order of kTables: FillCachedMaps copies table i into map i, and GetPlayerMat picks
// its map by the same index.
constexpr std::array<Map, 17> kMaps = {
    &MatManager::CachedPlayerMat100,  &MatManager::CachedPlayerMat200,  &MatManager::CachedPlayerMat300,
    &MatManager::CachedPlayerMat400,  &MatManager::CachedPlayerMat500,  &MatManager::CachedPlayerMat600,
    &MatManager::CachedPlayerMat700,  &MatManager::CachedPlayerMat800,  &MatManager::CachedPlayerMat900,
    &MatManager::CachedPlayerMat1000, &MatManager::CachedPlayerMat1100, &MatManager::CachedPlayerMat1200,
    &MatManager::CachedPlayerMat1300, &MatManager::CachedPlayerMat1400, &MatManager::CachedPlayerMat1500,
    &MatManager::CachedPlayerMat1600, &MatManager::CachedFoodMat};
constexpr size_t kFoodTable = 16;

// The field name in the scene: index 0 gives "PlayerDatas100", index 15 "PlayerDatas1600" and
// index 16 "FoodDatas".
std::string TableName(size_t table) {
    return table == kFoodTable ? "FoodDatas" : "PlayerDatas" + std::to_string(100 * (table + 1));
}

// The body table of a MatType: typeN = 100 x N for N in 1..16; none for anything else.
std::optional<size_t> BodyTableOf(MatType type) {
    const int value = static_cast<int>(type);
    // 300 passes and gives index 2, while 250 fails the remainder test. The upper bound of 1600
    // ends at index 15, so a body type can't reach the foods' map at index 16.
    if (value < 100 || value > 1600 || value % 100 != 0) return std::nullopt;
    return static_cast<size_t>(value / 100 - 1);
}

// Gives GetPlayerMat something to refer to when the type has no table. Being static, it outlives
// the call, and both branches there yield a reference, so no map is copied.
const MatManager::MatMap& EmptyMap() {
    static const MatManager::MatMap kEmpty;
    return kEmpty;
}
}  // namespace

void MatManager::Read(const engine::Fields& fields) {
    for (size_t table = 0; table < kTableCount; ++table) {
        const std::string name = TableName(table);
        // A table the scene leaves out stays empty without a message.
        if (!fields.Has(name)) continue;
        const nlohmann::json& list = fields.Raw().at(name);
        if (!list.is_array()) {
            fields.Error(name, "expected a list of { \"key\": <colour slot>, \"value\": \"<material>\" }");
            continue;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            // The entry's path is kept with it, so that the warnings logged later, at Awake, can
            // still say where it stands.
            const std::string where = fields.Where() + "/" + name + "/" + std::to_string(i);
            if (!list[i].is_object()) {
                s_log.Error("{}: expected an object with \"key\" and \"value\"; entry skipped", where);
                continue;
            }
            const engine::Fields entry(list[i], where);
            SceneEntry e;
            e.where = where;
            // Only the key is required here. An entry without "value" is kept with an empty name
            // and becomes a slot with a null material in MakeSceneMaterials.
            if (!entry.Get("key", e.key)) {
                s_log.Error("{}: the entry has no int \"key\" (its colour slot); entry skipped", where);
                continue;
            }
            entry.Get("value", e.name);
            engine::Vec4 color;
            if (entry.Get("color", color)) e.color = color;
            m_sceneEntries[table].push_back(std::move(e));
        }
    }
}

void MatManager::Awake() {
    SingletonMono::Awake();
    MakeSceneMaterials();
    FillCachedMaps();
}

// Runs before FillCachedMaps, which reads the source tables this appends to.
void MatManager::MakeSceneMaterials() {
    engine::MaterialLibrary* library = GetEngine().GetService<engine::MaterialLibrary>();
    // Without a library (a run with no renderer) the manager keeps its own, still one per name.
    std::unordered_map<std::string, std::shared_ptr<engine::Material>> own;
    for (size_t table = 0; table < kTableCount; ++table) {
        for (const SceneEntry& e : m_sceneEntries[table]) {
            StructData data{e.key, nullptr};
            if (e.name.empty()) {
                s_log.Warn("{}: the entry names no material; colour slot {} gets none", e.where, e.key);
            } else {
                // Without a library, the first use of a name inserts a null pointer into the local
                // map, which leads into the creation below; later entries with that name get the
                // material made then.
                std::shared_ptr<engine::Material> material = library ? library->Get(e.name) : own[e.name];
                if (!material) {
                    material = std::make_shared<engine::Material>(e.name);
                    // The colour counts only when the material is made here. If two entries name
                    // the same new material, the first one's colour holds for both, and a material
                    // the library already has keeps its own.
                    if (e.color) {
                        material->SetColor(*e.color);
                    } else {
                        s_log.Warn(
                            "{}: material '{}' does not exist and the entry gives no \"color\"; "
                            "it is made white",
                            e.where, e.name);
                    }
                    // Registering it lets renderers and later entries that ask the library for
                    // this name share it.
                    if (library) library->Add(material);
                    own[e.name] = material;
                }
                data.value = std::move(material);
            }
            (this->*kTables[table]).push_back(std::move(data));
        }
        // The entries are used up; keeping them would append the same rows again on another run.
        m_sceneEntries[table].clear();
    }
}

// Copies the source tables in index order. With keys 1, 2, 1 in table 3, map 3 keeps slots 1 and 2
// from the first two rows, and maps 4 to 16, the foods' included, stay empty.
void MatManager::FillCachedMaps() {
    for (size_t table = 0; table < kTableCount; ++table) {
        MatMap& map = this->*kMaps[table];
        for (const StructData& data : this->*kTables[table]) {
            // A repeated key ends the filling of every table, this one and all later ones.
            if (map.contains(data.key)) {
                s_log.Warn("{}: colour slot {} appears twice; the material tables are filled no further",
                           TableName(table), data.key);
                return;
            }
            // A null material is stored as well, so its slot counts as taken and a second row with
            // that key is a repeat.
            map.emplace(data.key, data.value);
        }
    }
}

// An unknown type, a slot without entry and a slot stored with no material all come back as null,
// so callers can't tell them apart.
std::shared_ptr<engine::Material> MatManager::GetPlayerMat(int key, MatType type) const {
    const std::optional<size_t> table = BodyTableOf(type);
    const MatMap& map = table ? this->*kMaps[*table] : EmptyMap();
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

std::shared_ptr<engine::Material> MatManager::GetFoodsMat(int key) const {
    auto it = CachedFoodMat.find(key);
    return it == CachedFoodMat.end() ? nullptr : it->second;
}

void MatManager::ApplyPlayerMat(engine::MeshRenderer& renderer, MatEnum key, MatType type) const {
    renderer.SetMaterial(GetPlayerMat(static_cast<int>(key), type));
}

void MatManager::ApplyFoodsMat(engine::MeshRenderer& renderer, MatEnum key) const {
    renderer.SetMaterial(GetFoodsMat(static_cast<int>(key)));
}

}  // namespace KivSpace
