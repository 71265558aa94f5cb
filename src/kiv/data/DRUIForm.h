// A UI form by form id (table UIForm; row id = the UIFormId): its asset, the UI group it opens in,
// whether several may be open at once and whether it pauses the forms it covers.
#pragma once

#include "framework/datatable/DataRow.h"

#include <string>

namespace KivSpace {

class DRUIForm final : public framework::DataRow<DRUIForm> {
public:
    const std::string& AssetName() const { return m_AssetName; }
    const std::string& UIGroupName() const { return m_UIGroupName; }
    bool AllowMultiInstance() const { return m_AllowMultiInstance; }
    bool PauseCoveredUIForm() const { return m_PauseCoveredUIForm; }

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        using framework::FieldName;
        visit(FieldName{"AssetName"}, self.m_AssetName);
        visit(FieldName{"UIGroupName"}, self.m_UIGroupName);
        visit(FieldName{"AllowMultiInstance"}, self.m_AllowMultiInstance);
        visit(FieldName{"PauseCoveredUIForm"}, self.m_PauseCoveredUIForm);
    }

private:
    std::string m_AssetName;
    std::string m_UIGroupName;
    bool m_AllowMultiInstance = false;
    bool m_PauseCoveredUIForm = false;
};

}  // namespace KivSpace
