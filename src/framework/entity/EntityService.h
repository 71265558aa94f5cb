// Shows and hides entities: instances of entity assets (prefab files) with a logic component,
// identified by an id the game chooses, grouped by name and pooled per group. A show whose asset
// is already pooled completes at once; otherwise the asset is read on a later frame and the show
// completes then (show-success or show-failure events report it either way). Hidden instances go
// back to their group's pool and are reused by a later show of the same asset and logic class.
// A hide's event is fired only if someone listens for hide events at the time.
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
#include <string_view>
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
    bool HasEntityGroup(std::string_view name) const;
    void AddEntityGroup(std::string_view name);

    // The names are only read during the call, before any hook of the entity runs: a pooled
    // instance's show copies no string.
    template <typename T>
    void ShowEntity(int entityId, std::string_view assetPath, std::string_view groupName, int priority,
                    std::any userData) {
        ShowEntity(entityId, typeid(T).name(), &CreateLogic<T>, assetPath, groupName, priority,
                   std::move(userData));
    }
    void ShowEntity(int entityId, std::string_view logicType, LogicCreator creator,
                    std::string_view assetPath, std::string_view groupName, int priority, std::any userData);

    bool HasEntity(int entityId) const;
    bool IsLoadingEntity(int entityId) const;
    EntityLogic* GetEntity(int entityId) const;
    int EntityCount() const { return static_cast<int>(m_entities.size()); }
    int LoadingCount() const { return static_cast<int>(m_loading.size()); }
    // Instances waiting in a group's pool.
    int PooledCount(std::string_view groupName) const;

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
    struct Group;
    // The hidden instances of one asset and logic class in a group, oldest first: a show takes
    // the front. A group keeps one list per kind, as a show only ever takes its own kind's
    // oldest: one list of all would have it walk past (and move) every other kind's. A kind lives
    // as long as its group (to the shutdown), so records name their asset, class and group by it.
    struct PoolKind {
        std::string asset;
        std::string logicType;
        Group* group = nullptr;
        std::deque<engine::Handle<EntityLogic>> pool;
    };
    struct Group {
        std::string name;
        engine::Handle<engine::GameObject> root;
        std::vector<std::unique_ptr<PoolKind>> kinds;  // a handful per group
        PoolKind* Kind(std::string_view asset, std::string_view logicType) const;
    };
    struct Record {
        PoolKind* kind = nullptr;
        engine::Handle<EntityLogic> logic;
        int parentId = 0;
        std::vector<int> children{};
        size_t updateSlot = 0;
    };
    using RecordMap = std::unordered_map<int, Record>;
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

    template <typename T>
    static EntityLogic* CreateLogic(engine::GameObject& o) {
        return o.template AddComponent<T>();
    }
    Group* FindGroup(std::string_view name) const;
    Group& EnsureGroup(std::string_view name);
    PoolKind& EnsureKind(Group& group, std::string_view asset, std::string_view logicType);
    void OnAssetLoaded(const std::string& asset, const engine::Prefab& prefab);
    void OnAssetFailed(const std::string& asset, const std::string& error);
    void CompleteShow(Loading& loading, const engine::Prefab& prefab);
    void ShowInstance(int entityId, PoolKind& kind, EntityLogic& logic, bool isNew, const std::any& userData,
                      float duration);
    void FailShow(const Loading& loading, const std::string& message);
    void InternalHide(int entityId, bool isShutdown, const std::any& userData);

    engine::Engine& m_engine;
    ResourceService& m_resources;
    EventService& m_events;
    RecordMap m_entities;
    // The map nodes of hidden entities, for the next shows: a show or a hide frees and allocates
    // no record.
    std::vector<RecordMap::node_type> m_spareRecords;
    std::unordered_map<int, Loading> m_loading;
    PrefabCache m_prefabs;
    std::vector<int> m_readyToShow;                          // loading ids whose prefab is cached
    std::vector<std::unique_ptr<Group>> m_groups;            // a handful, looked through by name
    std::vector<engine::Handle<EntityLogic>> m_updateOrder;  // hidden ones leave null slots
    engine::SlotBits m_updating;  // a bit per slot of m_updateOrder: set while it updates
    size_t m_vacantSlots = 0;     // slots of hidden entities not yet squeezed out
    bool m_isShutdown = false;
    uint64_t m_nextSequence = 0;
};

}  // namespace framework
