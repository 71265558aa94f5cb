// Events of the scene service. Each carries the caller's user data back.
#pragma once

#include "framework/event/GameEventArgs.h"

#include <any>
#include <string>

namespace framework {

// Duration is the load time in seconds handed over by the resource service; building the scene
// comes after it is measured and is not included.
struct LoadSceneSuccessEventArgs : GameEvent<LoadSceneSuccessEventArgs> {
    std::string SceneAssetName;
    float Duration = 0.0f;
    std::any UserData;
};

struct LoadSceneFailureEventArgs : GameEvent<LoadSceneFailureEventArgs> {
    std::string SceneAssetName;
    std::string ErrorMessage;
    std::any UserData;
};

// Fired once per load, with Progress at 0.9, when the text has been read but the scene is not
// built yet.
struct LoadSceneUpdateEventArgs : GameEvent<LoadSceneUpdateEventArgs> {
    std::string SceneAssetName;
    float Progress = 0.0f;
    std::any UserData;
};

struct UnloadSceneSuccessEventArgs : GameEvent<UnloadSceneSuccessEventArgs> {
    std::string SceneAssetName;
    std::any UserData;
};

// Carries no message: the scene was either not loaded or already being unloaded.
struct UnloadSceneFailureEventArgs : GameEvent<UnloadSceneFailureEventArgs> {
    std::string SceneAssetName;
    std::any UserData;
};

}  // namespace framework
