// Opens and closes UI forms: instances of form assets (prefab files whose root carries a
// UIFormLogic), each opening named by a serial id. Forms sit in named groups ordered by depth;
// the newest form of a group is on top. A form that "pauses covered forms" pauses the ones
// beneath it while it is open. Closed instances are kept and reused by the next opening of the
// same asset, unless the asset allows several instances at once.
#pragma once

#include "engine/core/Handle.h"
#include "framework/resource/PrefabCache.h"

#include <any>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class Prefab;
}  // namespace engine

namespace framework {

class EventService;
class ResourceService;
class UIFormLogic;

class UIService {
public:
    UIService(engine::Engine& engine, ResourceService& resources, EventService& events);
    ~UIService();
    UIService(const UIService&) = delete;
    UIService& operator=(const UIService&) = delete;

    bool HasUIGroup(const std::string& name) const;
    // Groups are made on first use with increasing depth; AddUIGroup fixes a depth ahead.
    void AddUIGroup(const std::string& name, int depth);
    int UIGroupDepth(const std::string& name) const;
    engine::GameObject* UIGroupRoot(const std::string& name) const;

    // Returns the serial id of the opening (a later reply names it).
    int OpenUIForm(const std::string& assetName, const std::string& groupName, int priority,
                   bool pauseCoveredUIForm, std::any userData = {});

    bool HasUIForm(int serialId) const;
    bool HasUIForm(const std::string& assetName) const;
    UIFormLogic* GetUIForm(int serialId) const;
    UIFormLogic* GetUIForm(const std::string& assetName) const;
    bool IsLoadingUIForm(int serialId) const;
    bool IsLoadingUIForm(const std::string& assetName) const;
    std::vector<UIFormLogic*> GetAllLoadedUIForms() const;
    int LoadedCount() const { return static_cast<int>(m_open.size()); }

    void CloseUIForm(int serialId, std::any userData = {});
    void CloseUIForm(UIFormLogic& form, std::any userData = {});
    void CloseAllLoadedUIForms(std::any userData = {});
    void CloseAllLoadingUIForms();
    // Moves an open form to the top of its group.
    void RefocusUIForm(UIFormLogic& form, std::any userData = {});

    void Update(float elapseSeconds, float realElapseSeconds);
    void Shutdown();

private:
    struct Group {
        std::string name;
        int depth = 0;
        engine::Handle<engine::GameObject> root;
        std::vector<engine::Handle<UIFormLogic>> forms;  // bottom to top
    };
    struct Loading {
        int serialId = 0;
        std::string asset;
        std::string group;
        bool pauseCovered = true;
        std::any userData;
    };

    Group& EnsureGroup(const std::string& name);
    void OnAssetFailed(const std::string& asset, const std::string& error);
    void Complete(Loading& loading);
    void Fail(const Loading& loading, const std::string& message);
    void Refresh(Group& group);
    void InternalClose(UIFormLogic& form, bool isShutdown, const std::any& userData);

    engine::Engine& m_engine;
    ResourceService& m_resources;
    EventService& m_events;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<Loading> m_loading;
    std::vector<int> m_ready;
    PrefabCache m_prefabs;
    std::vector<engine::Handle<UIFormLogic>> m_open;
    std::vector<engine::Handle<UIFormLogic>> m_pool;
    std::vector<engine::Handle<UIFormLogic>> m_updating;  // the forms of one update pass
    int m_nextSerial = 0;
    bool m_isShutdown = false;
};

}  // namespace framework
