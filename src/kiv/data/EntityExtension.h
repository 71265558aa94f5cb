// The entity-show operations the game adds to the entity service.
#pragma once

#include "engine/core/Log.h"
#include "framework/datatable/DataTableService.h"
#include "framework/entity/EntityService.h"
#include "kiv/data/DREntity.h"
#include "kiv/data/EntityData.h"
#include "kiv/game/Constant.h"
#include "kiv/game/GameEntry.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace KivSpace {

struct EntityExtension {
    // "Assets/GameMain/Entities/<name>.prefab"
    static std::string EntityAssetPath(const std::string& name) {
        return "Assets/GameMain/Entities/" + name + ".prefab";
    }

    // Shows entity data->Id() of logic class T from the asset of Entity row data->TypeId().
    template <typename T>
    static bool ShowDefaultEntity(std::shared_ptr<EntityData> data, std::string_view group = "Default",
                                  int priority = Constant::AssetPriority::DefaultAsset) {
        if (!data) {
            Log().Warn("Data is invalid.");
            return false;
        }
        const DREntity* row = EntityRow(data->TypeId());
        if (!row) {
            Log().Warn("Can not load entity id '{}' from data table.", data->TypeId());
            return false;
        }
        if (!GameEntry::Entity) return false;
        const int id = data->Id();
        const std::string& assetPath = AssetPathOf(data->TypeId(), *row);
        GameEntry::Entity->ShowEntity<T>(id, assetPath, group, priority, WrapEntityData(std::move(data)));
        return true;
    }

    // EntityAssetPath of a row's asset, made once per type id (and again if the row's name
    // changed): a level shows its foods by the hundred, and each path was a new string.
    static const std::string& AssetPathOf(int typeId, const DREntity& row) {
        thread_local std::unordered_map<int, std::pair<std::string, std::string>> paths;
        auto& [name, path] = paths[typeId];
        if (path.empty() || name != row.AssetName()) {
            name = row.AssetName();
            path = EntityAssetPath(name);
        }
        return path;
    }

    static const DREntity* EntityRow(int typeId) {
        if (!GameEntry::DataTable) return nullptr;
        const auto* table = GameEntry::DataTable->GetDataTable<DREntity>();
        return table ? table->GetDataRow(typeId) : nullptr;
    }

private:
    static const engine::Logger& Log() {
        static const engine::Logger log{"Entity"};
        return log;
    }
};

}  // namespace KivSpace
