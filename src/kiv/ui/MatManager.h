// The material tables of the colour slots: one table per body material set (MatType type1 to
// type16) and one for the foods, each mapping a colour slot (a MatEnum value) to a material.
// The tables are scene data; the lookup maps are filled from them once, when the manager awakes.
//
// File fields: "PlayerDatas100" ... "PlayerDatas1600" and "FoodDatas", each a list of
// { "key": <colour slot>, "value": "<material name>", "color": "#RRGGBB[AA]" (optional) }.
// Names are looked up in the engine's MaterialLibrary; a name the library lacks is made there
// (lit, in "color", white without one), so scenes can carry their colours without a materials
// file and renderers naming the same material share it.
#pragma once

#include "engine/core/Math.h"
#include "kiv/data/SharedTypes.h"
#include "kiv/game/SingletonMono.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace KivSpace {

class MatManager : public SingletonMono<MatManager> {
public:
    struct StructData {
        int key = 0;  // the colour slot, a MatEnum value
        std::shared_ptr<engine::Material> value;
    };
    using MatMap = std::unordered_map<int, std::shared_ptr<engine::Material>>;

    MatManager() { SetTickMask(kTickNone); }

    // Source tables, in MatType order, then the foods'.
    std::vector<StructData> PlayerDatas100, PlayerDatas200, PlayerDatas300, PlayerDatas400, PlayerDatas500,
        PlayerDatas600, PlayerDatas700, PlayerDatas800, PlayerDatas900, PlayerDatas1000, PlayerDatas1100,
        PlayerDatas1200, PlayerDatas1300, PlayerDatas1400, PlayerDatas1500, PlayerDatas1600;
    std::vector<StructData> FoodDatas;
    // Lookup maps, one per source table.
    MatMap CachedPlayerMat100, CachedPlayerMat200, CachedPlayerMat300, CachedPlayerMat400, CachedPlayerMat500,
        CachedPlayerMat600, CachedPlayerMat700, CachedPlayerMat800, CachedPlayerMat900, CachedPlayerMat1000,
        CachedPlayerMat1100, CachedPlayerMat1200, CachedPlayerMat1300, CachedPlayerMat1400,
        CachedPlayerMat1500, CachedPlayerMat1600;
    MatMap CachedFoodMat;

    // Registers the instance, makes the scene's materials and fills the lookup maps.
    void Awake() override;
    void Read(const engine::Fields& fields) override;

    // The material of colour slot `key` in the table of `type`; none for TypeSelf, any value
    // that is no typeN, or a slot the table lacks.
    std::shared_ptr<engine::Material> GetPlayerMat(int key, MatType type) const;
    std::shared_ptr<engine::Material> GetFoodsMat(int key) const;

    // Give `renderer` the material the getters return, as it comes: a slot without entry
    // leaves the renderer with none (the library's default is drawn).
    void ApplyPlayerMat(engine::MeshRenderer& renderer, MatEnum key, MatType type) const;
    void ApplyFoodsMat(engine::MeshRenderer& renderer, MatEnum key) const;

private:
    // One "PlayerDatasN"/"FoodDatas" entry as the scene names it, made into a material at Awake.
    struct SceneEntry {
        int key = 0;
        std::string name;
        std::optional<engine::Vec4> color;
        std::string where;
    };
    static constexpr size_t kTableCount = 17;  // sixteen body tables, then the foods'

    void MakeSceneMaterials();
    void FillCachedMaps();

    std::array<std::vector<SceneEntry>, kTableCount> m_sceneEntries;
};

}  // namespace KivSpace
