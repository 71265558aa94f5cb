/*
 * Loads and unloads scenes by asset path and reports each outcome as an event. A path sits in
 * m_loading from the request until its text arrives, then in m_loaded once the engine has built
 * the scene. An unload request adds it to m_unloading while it stays in m_loaded, and the next
 * Update removes the scene and clears both. These lists decide which requests are refused, so each
 * step must keep them in line with the engine.
 */
#include "framework/scene/SceneService.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/event/EventService.h"
#include "framework/resource/ResourceService.h"
#include "framework/scene/SceneEvents.h"

#include <algorithm>

namespace framework {

namespace {
const engine::Logger s_log{"Scene"};

// Comparing with a string_view lets callers look up a name without building a std::string.
bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
void Erase(std::vector<std::string>& list, std::string_view name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}
// The part after the last '/', or the whole path when there is none: "Assets/GameMain/Scenes/Main"
// gives "Main".
std::string FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

SceneService::SceneService(engine::Engine& engine, ResourceService& resources, EventService& events)
    : m_engine(engine), m_resources(resources), m_events(events) {}

void SceneService::LoadScene(const std::string& sceneAssetName, int priority, std::any userData) {
    // Moves the user data out, so it may run only on a path that returns straight after, before
    // the data goes into the box below.
    auto fail = [&](std::string message) {
        s_log.Error("{}", message);
        auto e = std::make_unique<LoadSceneFailureEventArgs>();
        e->SceneAssetName = sceneAssetName;
        e->ErrorMessage = std::move(message);
        e->UserData = std::move(userData);
        m_events.Fire(this, std::move(e));
    };
    // Tested before the loaded check because a scene being unloaded is still in m_loaded and would
    // otherwise get the wrong message.
    if (SceneIsUnloading(sceneAssetName))
        return fail("Scene asset '" + sceneAssetName + "' is being unloaded.");
    if (SceneIsLoading(sceneAssetName)) return fail("Scene asset '" + sceneAssetName + "' is being loaded.");
    if (SceneIsLoaded(sceneAssetName)) return fail("Scene asset '" + sceneAssetName + "' is already loaded.");

    // Listed before the request is queued, so a second LoadScene for the same path is refused
    // until the answer comes.
    m_loading.push_back(sceneAssetName);
    LoadAssetCallbacks callbacks;
    // The user data rides in a shared box: std::function needs copyable captures.
    auto box = std::make_shared<std::any>(std::move(userData));
    // Runs from the resource service's Update, not from LoadScene. It holds a plain this, so the
    // scene service has to outlive its queued requests.
    callbacks.onSuccess = [this, box](const std::string& path, const std::string& text, float seconds) {
        auto progress = std::make_unique<LoadSceneUpdateEventArgs>();
        progress->SceneAssetName = path;
        progress->Progress = 0.9f;
        // Copied, not moved: the success or failure event that follows needs the same data.
        progress->UserData = *box;
        m_events.Fire(this, std::move(progress));

        // Taken off the list before the engine builds the scene, so text that can not be read does
        // not leave the path stuck as loading.
        Erase(m_loading, path);
        engine::Scene* scene = m_engine.LoadScene(text, path, FileNameOf(path));
        if (!scene) {
            auto e = std::make_unique<LoadSceneFailureEventArgs>();
            e->SceneAssetName = path;
            e->ErrorMessage = "Scene asset '" + path + "' could not be read.";
            e->UserData = *box;
            m_events.Fire(this, std::move(e));
            return;
        }
        m_loaded.push_back(path);
        auto e = std::make_unique<LoadSceneSuccessEventArgs>();
        e->SceneAssetName = path;
        e->Duration = seconds;
        e->UserData = *box;
        m_events.Fire(this, std::move(e));
    };
    // Reached when the path is refused, the file is not found or it can not be read; the path
    // leaves m_loading, so the scene can be requested again.
    callbacks.onFailure = [this, box](const std::string& path, const std::string& error) {
        Erase(m_loading, path);
        s_log.Error("Load scene failure, scene asset name '{}', error message '{}'.", path, error);
        auto e = std::make_unique<LoadSceneFailureEventArgs>();
        e->SceneAssetName = path;
        e->ErrorMessage = error;
        e->UserData = *box;
        m_events.Fire(this, std::move(e));
    };
    m_resources.LoadAsset(sceneAssetName, priority, std::move(callbacks));
}

void SceneService::UnloadScene(const std::string& sceneAssetName, std::any userData) {
    // A scene that is still loading is not in m_loaded yet, so unloading it is refused as well.
    if (SceneIsUnloading(sceneAssetName) || !SceneIsLoaded(sceneAssetName)) {
        s_log.Error("Scene asset '{}' is not loaded or already being unloaded.", sceneAssetName);
        auto e = std::make_unique<UnloadSceneFailureEventArgs>();
        e->SceneAssetName = sceneAssetName;
        e->UserData = std::move(userData);
        m_events.Fire(this, std::move(e));
        return;
    }
    // Marked at once but carried out in Update, so the scene's objects stay in place for the rest
    // of the caller's work.
    m_unloading.push_back(sceneAssetName);
    m_pendingUnloads.push_back(PendingUnload{sceneAssetName, std::move(userData)});
}

bool SceneService::SceneIsLoaded(std::string_view name) const {
    return Contains(m_loaded, name);
}
bool SceneService::SceneIsLoading(std::string_view name) const {
    return Contains(m_loading, name);
}
bool SceneService::SceneIsUnloading(std::string_view name) const {
    return Contains(m_unloading, name);
}
std::vector<std::string> SceneService::LoadedSceneAssetNames() const {
    return m_loaded;
}

// Searches by tag and keeps the result for MainCamera(). Loading and unloading here do not call
// it, so it has to be called again when the camera may have changed.
void SceneService::RefreshMainCamera() {
    m_mainCamera = m_engine.FindWithTag("MainCamera");
}

engine::GameObject* SceneService::MainCamera() const {
    return m_mainCamera.Get();
}

void SceneService::Update() {
    if (m_pendingUnloads.empty()) return;
    // The list is taken out first: an UnloadScene call made while the events are fired then adds
    // to m_pendingUnloads without disturbing this loop, and waits for the next Update.
    auto unloads = std::move(m_pendingUnloads);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_pendingUnloads.clear();
    for (PendingUnload& u : unloads) {
        // A scene the engine no longer has is still cleared from the lists and reported as a
        // success.
        if (engine::Scene* scene = m_engine.FindScene(u.sceneAssetName)) {
            m_engine.UnloadScene(*scene);
        }
        // Both lists are cleared before the event is fired, so a handler may load the same scene
        // again.
        Erase(m_unloading, u.sceneAssetName);
        Erase(m_loaded, u.sceneAssetName);
        auto e = std::make_unique<UnloadSceneSuccessEventArgs>();
        e->SceneAssetName = u.sceneAssetName;
        e->UserData = std::move(u.userData);
        m_events.Fire(this, std::move(e));
    }
}

}  // namespace framework
