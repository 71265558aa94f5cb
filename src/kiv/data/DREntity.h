// An entity asset by type id (table Entity): the asset's name under "Assets/GameMain/Entities/".
#pragma once

#include "framework/datatable/DataRow.h"

#include <string>

namespace KivSpace {

class DREntity final : public framework::DataRow<DREntity> {
public:
    const std::string& AssetName() const { return m_AssetName; }

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(framework::FieldName{"AssetName"}, self.m_AssetName);
    }

private:
    std::string m_AssetName;
};

}  // namespace KivSpace
