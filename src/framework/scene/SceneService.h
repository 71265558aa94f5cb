// Asynchronous, additive loading and unloading of scenes by asset path
// ("Assets/GameMain/Scenes/Level_01.scene"). A load reads the file through the resource service
// on a later frame, reports its progress (load-update events), builds the scene on top of those
// already loaded and reports success or failure; an unload takes effect on the next update and
// reports success. Every reply goes through the event service and carries the caller's user data.
#pragma once

#include "engine/core/Handle.h"

#include <any>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace framework {

class EventService;
class ResourceService;

class SceneService {
public:
    SceneService(engine::Engine& engine, ResourceService& resources, EventService& events);

    void LoadScene(const std::string& sceneAssetName, int priority = 0, std::any userData = {});
    void UnloadScene(const std::string& sceneAssetName, std::any userData = {});

    bool SceneIsLoaded(std::string_view sceneAssetName) const;
    bool SceneIsLoading(std::string_view sceneAssetName) const;
    bool SceneIsUnloading(std::string_view sceneAssetName) const;
    std::vector<std::string> LoadedSceneAssetNames() const;

    // Looks the main camera up again (the object tagged "MainCamera"); scenes bring their own.
    void RefreshMainCamera();
    engine::GameObject* MainCamera() const;

    void Update();

private:
    struct PendingUnload {
        std::string sceneAssetName;
        std::any userData;
    };

    engine::Engine& m_engine;
    ResourceService& m_resources;
    EventService& m_events;
    std::vector<std::string> m_loading;
    std::vector<std::string> m_unloading;
    std::vector<PendingUnload> m_pendingUnloads;
    std::vector<std::string> m_loaded;
    engine::Handle<engine::GameObject> m_mainCamera;
};

}  // namespace framework
