// Events of the UI form service.
#pragma once

#include "engine/core/Handle.h"
#include "framework/event/GameEventArgs.h"

#include <any>
#include <string>

namespace framework {

class UIFormLogic;

// Fired once the form has had OnOpen and its group was refreshed.
struct OpenUIFormSuccessEventArgs : GameEvent<OpenUIFormSuccessEventArgs> {
    engine::Handle<UIFormLogic> UIForm;
    float Duration = 0.0f;
    std::any UserData;
};

// Names the request by serial id and asset, since there is no form to point to.
struct OpenUIFormFailureEventArgs : GameEvent<OpenUIFormFailureEventArgs> {
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    std::string ErrorMessage;
    std::any UserData;
};

// Fired after OnClose and OnRecycle, with values copied from the form.
struct CloseUIFormCompleteEventArgs : GameEvent<CloseUIFormCompleteEventArgs> {
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    std::any UserData;
};

}  // namespace framework
