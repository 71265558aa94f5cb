/*
 * Loads, preloads and unloads level scenes through the framework's scene service and raises the
 * game's own events when they finish. There is one slot each for play, preload and unload, and a
 * request passes its slot's address as user data. The service's events bring that address back,
 * and SlotOf uses it to find the request they answer. A Load that arrives during an unload, or
 * during a preload of the same scene, is parked in the play slot and resumed by the event that
 * ends the wait.
 */
#include "kiv/game/LevelSceneManager.h"

#include "engine/core/Log.h"
#include "framework/scene/SceneEvents.h"
#include "framework/scene/SceneService.h"
#include "kiv/game/GameEntry.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"LevelScene"};
}

LevelSceneManager::LevelSceneManager() {
    SetTickMask(kTickNone);
}

LevelSceneManager::~LevelSceneManager() {
    // Usually a repeat of OnDestroy, and harmless: the token list is empty by then.
    Unsubscribe();
}

void LevelSceneManager::Awake() {
    SingletonMono::Awake();
    Subscribe();
}

void LevelSceneManager::OnDestroy() {
    Unsubscribe();
}

void LevelSceneManager::Subscribe() {
    framework::EventService* events = GameEntry::Event;
    // A filled token list means the handlers are already registered. The event service must exist
    // when Awake runs, as nothing subscribes later.
    if (!events || !m_tokens.empty()) return;
    using namespace framework;
    m_tokens.emplace_back(
        LoadSceneSuccessEventArgs::EventId(),
        events->Subscribe<LoadSceneSuccessEventArgs>([this](const void*, const LoadSceneSuccessEventArgs& e) {
            LevelSceneInfo* slot = SlotOf(e.UserData);
            if (!slot) return;
            if (slot->SceneType == LevelSceneType::SimpleLoad) {
                LevelSceneLoaded(e.SceneAssetName, PlayScene.UserData);
                PlayScene.State = LevelSceneState::Loaded;
                PlayScene.UserData.reset();
            } else if (slot->SceneType == LevelSceneType::Preload) {
                OnLevelScenePreload.Raise(e.SceneAssetName, PreloadScene.UserData);
                PreloadScene.UserData.reset();
                // Must be Loaded before the Load below, which then finds the finished preload and
                // raises the load event at once. In the Loading state it would only park the
                // request again.
                PreloadScene.State = LevelSceneState::Loaded;
                if (PlayScene.path == e.SceneAssetName &&
                    PlayScene.State == LevelSceneState::WaitingForPreload)
                    Load(e.SceneAssetName, PlayScene.UserData);
            }
        }));
    m_tokens.emplace_back(
        LoadSceneFailureEventArgs::EventId(),
        events->Subscribe<LoadSceneFailureEventArgs>([this](const void*, const LoadSceneFailureEventArgs& e) {
            s_log.Error("Level scene '{}' failed to load: {}", e.SceneAssetName, e.ErrorMessage);
            // Left in Loading the slot would wait for ever: free it and say so, so the level game
            // can show the reason and try again.
            LevelSceneInfo* slot = SlotOf(e.UserData);
            if (!slot) return;
            if (slot->SceneType == LevelSceneType::SimpleLoad) {
                // The slot is freed before the event is raised, so a listener finds it idle and
                // may ask for another load.
                PlayScene.State = LevelSceneState::None;
                PlayScene.UserData.reset();
                OnLevelSceneLoadFailure.Raise(e.SceneAssetName, e.ErrorMessage);
            } else if (slot->SceneType == LevelSceneType::Preload) {
                // With the path left in place, a later Load of this scene would match the failed
                // preload and never reach the scene service.
                PreloadScene.path.clear();
                PreloadScene.State = LevelSceneState::None;
                PreloadScene.UserData.reset();
                // A play request waiting for this preload fails with it and is reported as an
                // ordinary load failure. A preload nobody waits for fails with just the log line.
                if (PlayScene.State == LevelSceneState::WaitingForPreload) {
                    PlayScene.State = LevelSceneState::None;
                    OnLevelSceneLoadFailure.Raise(e.SceneAssetName, e.ErrorMessage);
                }
            }
        }));
    m_tokens.emplace_back(UnloadSceneSuccessEventArgs::EventId(),
                          events->Subscribe<UnloadSceneSuccessEventArgs>(
                              [this](const void*, const UnloadSceneSuccessEventArgs& e) {
                                  LevelSceneInfo* slot = SlotOf(e.UserData);
                                  if (!slot || slot->SceneType != LevelSceneType::Unload) return;
                                  LevelSceneUnLoaded(e.SceneAssetName, UnloadScene.UserData);
                                  UnloadScene.path.clear();
                                  // The state has to leave UnLoading before the parked Load runs,
                                  // or Load would park the same request once more.
                                  UnloadScene.State = LevelSceneState::Unloaded;
                                  UnloadScene.UserData.reset();
                                  // Load gets a reference to the slot's own path and assigns it to
                                  // itself, which is harmless for a string; the user data is
                                  // passed as a copy.
                                  if (PlayScene.State == LevelSceneState::WaitingForUnload)
                                      Load(PlayScene.path, PlayScene.UserData);
                              }));
    m_tokens.emplace_back(
        LoadSceneUpdateEventArgs::EventId(),
        events->Subscribe<LoadSceneUpdateEventArgs>([this](const void*, const LoadSceneUpdateEventArgs& e) {
            LevelSceneInfo* slot = SlotOf(e.UserData);
            if (slot && slot->SceneType == LevelSceneType::SimpleLoad)
                OnLevelSceneLoadUpdate.Raise(PlayScene.path, std::any(slot), e.Progress);
        }));
}

void LevelSceneManager::Unsubscribe() {
    if (GameEntry::Event)
        for (const auto& [id, token] : m_tokens)
            GameEntry::Event->Unsubscribe(id, token);
    m_tokens.clear();
}

LevelSceneInfo* LevelSceneManager::SlotOf(const std::any& userData) const {
    // The pointer form of any_cast returns null on another type instead of throwing. The type must
    // match exactly, so requests have to pass a plain LevelSceneInfo pointer.
    LevelSceneInfo* const* slot = std::any_cast<LevelSceneInfo*>(&userData);
    if (!slot) return nullptr;  // not ours: some other caller of the scene service
    LevelSceneInfo* info = *slot;
    // Only the address is compared, without reading through it, so a slot that belongs to another
    // manager is refused too.
    if (info != &PlayScene && info != &PreloadScene && info != &UnloadScene) return nullptr;
    return info;
}

void LevelSceneManager::Load(const std::string& path, std::any userData) {
    // Holds just the latest request: a second Load during the same unload overwrites the first,
    // which then gets no event.
    if (UnloadScene.State == LevelSceneState::UnLoading) {
        PlayScene.path = path;
        PlayScene.UserData = std::move(userData);
        PlayScene.State = LevelSceneState::WaitingForUnload;
        return;
    }
    // Also the usual way when nothing is preloaded, since the preload path is empty then.
    if (path != PreloadScene.path) {
        PlayScene.path = path;
        PlayScene.State = LevelSceneState::Loading;
        PlayScene.UserData = std::move(userData);
        if (GameEntry::Scene) GameEntry::Scene->LoadScene(path, 0, std::any(&PlayScene));
        return;
    }
    // The scene is already on its way, so no second request is sent; the preload's success handler
    // calls Load again.
    if (PreloadScene.State == LevelSceneState::Loading) {
        PlayScene.path = PreloadScene.path;
        PlayScene.UserData = std::move(userData);
        PlayScene.State = LevelSceneState::WaitingForPreload;
    } else if (PreloadScene.State == LevelSceneState::Loaded) {
        // The scene is already in memory, so the event is raised before Load returns. Clearing the
        // preload slot afterwards makes the preload count once: the next Load of this path goes to
        // the scene service.
        LevelSceneLoaded(path, userData);
        PreloadScene.path.clear();
        PreloadScene.State = LevelSceneState::None;
    }
}

void LevelSceneManager::Prelaod(const std::string& path, std::any userData) {
    // A scene that is already loaded leaves the preload slot as it was.
    if (GameEntry::Scene && GameEntry::Scene->SceneIsLoaded(path)) return;
    PreloadScene.path = path;
    PreloadScene.State = LevelSceneState::Loading;
    PreloadScene.UserData = std::move(userData);
    if (GameEntry::Scene) GameEntry::Scene->LoadScene(path, 0, std::any(&PreloadScene));
}

void LevelSceneManager::Unload(const std::string& path, std::any userData) {
    UnloadScene.path = path;
    // Set before the service is asked, so a Load made straight after this call, as in
    // LevelGame::OnShutdown, sees the unload and waits for it.
    UnloadScene.State = LevelSceneState::UnLoading;
    UnloadScene.UserData = std::move(userData);
    if (GameEntry::Scene) GameEntry::Scene->UnloadScene(path, std::any(&UnloadScene));
}

void LevelSceneManager::LevelSceneLoaded(const std::string& sceneAssetName, const std::any& userData) {
    s_log.Info("Level Load");
    OnLevelSceneLoad.Raise(sceneAssetName, userData);
}

void LevelSceneManager::LevelSceneUnLoaded(const std::string& sceneAssetName, const std::any& userData) {
    s_log.Info("Level UnLoad");
    OnLevelSceneUnLoad.Raise(sceneAssetName, userData);
}

}  // namespace KivSpace
