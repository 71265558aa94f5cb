// Opening forms by their form id through the UIForm table.
#pragma once

#include "kiv/ui/UIFormId.h"

#include <any>
#include <string>

namespace KivSpace {

class UGuiForm;

struct UIExtension {
    // "Assets/GameMain/UI/UIForms/<name>.prefab"
    static std::string UIFormAssetPath(const std::string& name);
    // The serial id of the opening; 0 when nothing opens (no row, or a single-instance form
    // that is already open or loading).
    static int OpenUIForm(UIFormId uiFormId, std::any userData = {});
    static int OpenUIForm(int uiFormId, std::any userData = {});
    static bool HasUIForm(UIFormId uiFormId);
    static UGuiForm* GetUIForm(UIFormId uiFormId);
    static void CloseUIForm(UGuiForm& form);
};

}  // namespace KivSpace
