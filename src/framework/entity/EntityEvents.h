// Events of the entity service.
#pragma once

#include "engine/core/Handle.h"
#include "framework/event/GameEventArgs.h"

#include <any>
#include <string>

namespace framework {

class EntityLogic;

// The handle leads to the logic, which can be asked for its id, asset name and group name.
struct ShowEntitySuccessEventArgs : GameEvent<ShowEntitySuccessEventArgs> {
    engine::Handle<EntityLogic> Entity;
    std::string EntityLogicType;
    float Duration = 0.0f;
    std::any UserData;
};

// Has no logic handle, so the id, asset and group are carried as plain values.
struct ShowEntityFailureEventArgs : GameEvent<ShowEntityFailureEventArgs> {
    int EntityId = 0;
    std::string EntityLogicType;
    std::string EntityAssetName;
    std::string EntityGroupName;
    std::string ErrorMessage;
    std::any UserData;
};

// Identifies the hidden entity by values alone, so listeners need not reach its logic.
struct HideEntityCompleteEventArgs : GameEvent<HideEntityCompleteEventArgs> {
    int EntityId = 0;
    std::string EntityAssetName;
    std::string EntityGroupName;
    std::any UserData;
};

}  // namespace framework
