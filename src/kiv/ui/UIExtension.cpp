/*
 * Turns a form id into a table row, the row's asset name into a prefab path, and that path into
 * calls on the form service. Opening and looking up build the path the same way, which is what
 * lets GetUIForm find a form that OpenUIForm opened. Missing services lead to 0, null or no
 * action.
 */
#include "kiv/ui/UIExtension.h"

#include "engine/core/Log.h"
#include "framework/datatable/DataTableService.h"
#include "framework/ui/UIService.h"
#include "kiv/data/DRUIForm.h"
#include "kiv/game/Constant.h"
#include "kiv/game/GameEntry.h"
#include "kiv/ui/UGuiForm.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"UI"};

// Null stands for a missing table service, a missing table or a missing row alike; callers don't
// tell them apart.
const DRUIForm* RowOf(int uiFormId) {
    if (!GameEntry::DataTable) return nullptr;
    const auto* table = GameEntry::DataTable->GetDataTable<DRUIForm>();
    return table ? table->GetDataRow(uiFormId) : nullptr;
}
}  // namespace

std::string UIExtension::UIFormAssetPath(const std::string& name) {
    return "Assets/GameMain/UI/UIForms/" + name + ".prefab";
}

int UIExtension::OpenUIForm(UIFormId uiFormId, std::any userData) {
    return OpenUIForm(static_cast<int>(uiFormId), std::move(userData));
}

int UIExtension::OpenUIForm(int uiFormId, std::any userData) {
    const DRUIForm* row = RowOf(uiFormId);
    if (!row) {
        s_log.Warn("Can not load UI form '{}' from data table.", uiFormId);
        return 0;
    }
    if (!GameEntry::UI) return 0;
    const std::string asset = UIFormAssetPath(row->AssetName());
    // Loading counts as well as open, since a second request can arrive before the first prefab is
    // in and would otherwise create a second instance.
    if (!row->AllowMultiInstance() &&
        (GameEntry::UI->IsLoadingUIForm(asset) || GameEntry::UI->HasUIForm(asset)))
        return 0;
    return GameEntry::UI->OpenUIForm(asset, row->UIGroupName(), Constant::AssetPriority::UIFormAsset,
                                     row->PauseCoveredUIForm(), std::move(userData));
}

bool UIExtension::HasUIForm(UIFormId uiFormId) {
    return GetUIForm(uiFormId) != nullptr;
}

UGuiForm* UIExtension::GetUIForm(UIFormId uiFormId) {
    const DRUIForm* row = RowOf(static_cast<int>(uiFormId));
    if (!row || !GameEntry::UI) return nullptr;
    // A form that is not a UGuiForm gives null here, so HasUIForm reports false for it too.
    return dynamic_cast<UGuiForm*>(GameEntry::UI->GetUIForm(UIFormAssetPath(row->AssetName())));
}

void UIExtension::CloseUIForm(UGuiForm& form) {
    if (GameEntry::UI) GameEntry::UI->CloseUIForm(form);
}

}  // namespace KivSpace
