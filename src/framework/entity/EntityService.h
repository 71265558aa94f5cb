// Shows and hides entities: instances of entity assets (prefab files) with a logic component,
// identified by an id the game chooses, grouped by name and pooled per group. A show whose asset
// is already pooled completes at once; otherwise the asset is read on a later frame and the show
// completes then (show-success or show-failure events report it either way). Hidden instances go
// back to their group's pool and are reused by a later show of the same asset and logic class.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/SlotBits.h"
#include "framework/resource/PrefabCache.h"

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class Prefab;
class Transform;
}  // namespace engine

namespace framework {

class EntityLogic;
class EventService;
class ResourceService;

class EntityService {
public:
    using LogicCreator = std::function<EntityLogic*(engine::GameObject&)>;

    EntityService(engine::Engine& engine, ResourceService& resources, EventService& events);
    ~EntityService();
    EntityService(const EntityService&) = delete;
    EntityService& operator=(const EntityService&) = delete;

    // Groups are made on first use; AddEntityGroup sets them up ahead.
    bool HasEntityGroup(const std::string& name) const;
    void AddEntityGroup(const std::string& name);

    template <typename T>
    void ShowEntity(int entityId, std::string assetPath, std::string groupName, int priority,
                    std::any userData) {
        ShowEntity(
            entityId, typeid(T).name(),
            [](engine::GameObject& o) -> EntityLogic* { return o.template AddComponent<T>(); },
            std::move(assetPath), std::move(groupName), priority, std::move(userData));
    }
    void ShowEntity(int entityId, std::string logicType, LogicCreator creator, std::string assetPath,
                    std::string groupName, int priority, std::any userData);

    bool HasEntity(int entityId) const;
    bool IsLoadingEntity(int entityId) const;
    EntityLogic* GetEntity(int entityId) const;
    int EntityCount() const { return static_cast<int>(m_entities.size()); }
    int LoadingCount() const { return static_cast<int>(m_loading.size()); }
    // Instances waiting in a group's pool.
    int PooledCount(const std::string& groupName) const;

    // Whether the entity's OnUpdate is called each frame (it is from its show on). An entity
    // with nothing to do per frame (a food at rest) turns it off and costs the frame nothing;
    // its place in the update order is kept.
    void SetEntityUpdates(int entityId, bool on);

    void HideEntity(int entityId, std::any userData = {});
    void HideAllLoadedEntities(std::any userData = {});
    // Forgets the shows still waiting for their asset; they will not appear.
    void HideAllLoadingEntities();

    // Puts the child entity's object under the parent entity (or one of its transforms).
    void AttachEntity(int childId, int parentId, engine::Transform* parentTransform = nullptr,
                      std::any userData = {});
    void DetachEntity(int childId, std::any userData = {});
    int ParentEntityId(int childId) const;

    // OnUpdate of every shown entity, and the shows whose assets came in.
    void Update(float elapseSeconds, float realElapseSeconds);
    // Hides everything as a shutdown and drops the pools.
    void Shutdown();

private:
    struct Record {
        int id = 0;
        std::string asset;
        std::string group;
        std::string logicType;
        engine::Handle<EntityLogic> logic;
        int parentId = 0;
        std::vector<int> children{};
        size_t updateSlot = 0;
    };
    struct Loading {
        int id = 0;
        std::string asset;
        std::string group;
        std::string logicType;
        LogicCreator creator;
        std::any userData;
        float queuedAt = 0.0f;
        uint64_t sequence = 0;  // shows complete in the order they were asked for
    };
    // The hidden instances of one asset and logic class in a group, oldest first: a show takes
    // the front. A group keeps one list per kind, as a show only ever takes its own kind's
    // oldest: one list of all would have it walk past (and move) every other kind's.
    struct PoolKind {
        std::string asset;
        std::string logicType;
        std::deque<engine::Handle<EntityLogic>> pool;
    };
    struct Group {
        engine::Handle<engine::GameObject> root;
        std::vector<PoolKind> kinds;  // a handful per group
        PoolKind* Kind(const std::string& asset, const std::string& logicType);
    };

    Group& EnsureGroup(const std::string& name);
    void OnAssetLoaded(const std::string& asset, const engine::Prefab& prefab);
    void OnAssetFailed(const std::string& asset, const std::string& error);
    void CompleteShow(Loading& loading, const engine::Prefab& prefab);
    void ShowInstance(Record record, EntityLogic& logic, bool isNew, const std::any& userData,
                      float duration);
    void FailShow(const Loading& loading, const std::string& message);
    void InternalHide(int entityId, bool isShutdown, const std::any& userData);

    engine::Engine& m_engine;
    ResourceService& m_resources;
    EventService& m_events;
    std::unordered_map<int, Record> m_entities;
    std::unordered_map<int, Loading> m_loading;
    PrefabCache m_prefabs;
    std::vector<int> m_readyToShow;  // loading ids whose prefab is cached
    std::unordered_map<std::string, Group> m_groups;
    std::vector<engine::Handle<EntityLogic>> m_updateOrder;  // hidden ones leave null slots
    engine::SlotBits m_updating;  // a bit per slot of m_updateOrder: set while it updates
    size_t m_vacantSlots = 0;     // slots of hidden entities not yet squeezed out
    bool m_isShutdown = false;
    uint64_t m_nextSequence = 0;
};

}  // namespace framework
