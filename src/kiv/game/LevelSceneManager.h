// Wraps the scene service with three scene slots (the scene to play, a scene loaded ahead, the
// scene being unloaded) so that a load asked for while the previous level is still unloading
// waits for the unload, and raises the game's own level-scene events.
#pragma once

#include "framework/event/EventService.h"
#include "kiv/game/SingletonMono.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace KivSpace {

enum class LevelSceneState : int32_t {
    None = 0,
    Loading = 1,
    Loaded = 2,
    UnLoading = 3,
    Unloaded = 4,
    WaitingForUnload = 5,
    WaitingForPreload = 6,
};

enum class LevelSceneType : int32_t { None = 0, SimpleLoad = 1, Preload = 2, Unload = 3 };

class LevelSceneInfo {
public:
    explicit LevelSceneInfo(LevelSceneType type) : SceneType(type) {}
    std::string path;
    LevelSceneState State = LevelSceneState::None;
    LevelSceneType SceneType;
    std::any UserData;
};

// A multicast event: handlers are added and removed by token; raising with none does nothing.
template <typename... Args>
class MulticastEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Add(Handler handler) {
        m_handlers.push_back({++m_next, std::move(handler)});
        return m_next;
    }
    void Remove(Token token) {
        for (auto& h : m_handlers)
            if (h.first == token) h.first = 0;
    }
    int Count() const {
        int n = 0;
        for (const auto& h : m_handlers)
            n += h.first ? 1 : 0;
        return n;
    }
    void Raise(Args... args) {
        // Handlers may add or remove handlers (the main procedure removes itself): walk a copy.
        const auto handlers = m_handlers;
        for (const auto& h : handlers)
            if (IsLive(h.first)) h.second(args...);
        std::erase_if(m_handlers, [](const auto& h) { return h.first == 0; });
    }

private:
    bool IsLive(Token token) const {
        for (const auto& h : m_handlers)
            if (h.first == token) return token != 0;
        return false;
    }
    std::vector<std::pair<Token, Handler>> m_handlers;
    Token m_next = 0;
};

using LevelSceneLoad = MulticastEvent<const std::string& /*sceneAseetName*/, const std::any& /*userData*/>;
using LevelSceneLoadUpate =
    MulticastEvent<const std::string& /*sceneAseetName*/, const std::any& /*userData*/, float /*progress*/>;

using LevelSceneLoadFailure =
    MulticastEvent<const std::string& /*sceneAseetName*/, const std::string& /*errorMessage*/>;

class LevelSceneManager : public SingletonMono<LevelSceneManager> {
public:
    LevelSceneManager();
    ~LevelSceneManager() override;

    LevelSceneInfo PlayScene{LevelSceneType::SimpleLoad};
    LevelSceneInfo PreloadScene{LevelSceneType::Preload};
    LevelSceneInfo UnloadScene{LevelSceneType::Unload};

    LevelSceneLoad OnLevelSceneLoad;
    LevelSceneLoad OnLevelSceneUnLoad;
    LevelSceneLoad OnLevelScenePreload;
    LevelSceneLoadUpate OnLevelSceneLoadUpdate;
    // The scene to play could not be loaded; the slot is free again, so a new Load may follow.
    LevelSceneLoadFailure OnLevelSceneLoadFailure;

    void Awake() override;
    void OnDestroy() override;

    void Load(const std::string& path, std::any userData);
    void Prelaod(const std::string& path, std::any userData);
    void Unload(const std::string& path, std::any userData);

private:
    void LevelSceneLoaded(const std::string& sceneAssetName, const std::any& userData);
    void LevelSceneUnLoaded(const std::string& sceneAssetName, const std::any& userData);
    LevelSceneInfo* SlotOf(const std::any& userData) const;
    void Subscribe();
    void Unsubscribe();

    std::vector<std::pair<int, framework::EventService::Token>> m_tokens;
};

}  // namespace KivSpace
