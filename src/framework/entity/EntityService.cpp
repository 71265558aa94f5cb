#include "framework/entity/EntityService.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "framework/entity/EntityEvents.h"
#include "framework/entity/EntityLogic.h"
#include "framework/event/EventService.h"
#include "framework/resource/ResourceService.h"

#include <algorithm>

namespace framework {

namespace {
const engine::Logger s_log{"Entity"};
}

EntityService::EntityService(engine::Engine& engine, ResourceService& resources, EventService& events)
    : m_engine(engine),
      m_resources(resources),
      m_events(events),
      m_prefabs(resources,
                [this](const std::string& asset, const engine::Prefab* prefab, const std::string& error) {
                    if (prefab) {
                        OnAssetLoaded(asset, *prefab);
                    } else {
                        OnAssetFailed(asset, error);
                    }
                }) {}

EntityService::~EntityService() = default;

bool EntityService::HasEntityGroup(std::string_view name) const {
    return FindGroup(name) != nullptr;
}

void EntityService::AddEntityGroup(std::string_view name) {
    EnsureGroup(name);
}

EntityService::Group* EntityService::FindGroup(std::string_view name) const {
    for (const auto& group : m_groups)
        if (group->name == name) return group.get();
    return nullptr;
}

EntityService::Group& EntityService::EnsureGroup(std::string_view name) {
    Group* group = FindGroup(name);
    if (!group) {
        group = m_groups.emplace_back(std::make_unique<Group>()).get();
        group->name = std::string(name);
    }
    if (!group->root) {
        // Entity objects live in the persistent scene: level scenes come and go beneath them.
        engine::GameObject& root =
            m_engine.CreateObjectIn(m_engine.PersistentScene(), "Entity Group - " + group->name);
        group->root = engine::Handle<engine::GameObject>(&root);
    }
    return *group;
}

EntityService::PoolKind* EntityService::Group::Kind(std::string_view asset,
                                                    std::string_view logicType) const {
    for (const auto& kind : kinds)
        if (kind->asset == asset && kind->logicType == logicType) return kind.get();
    return nullptr;
}

EntityService::PoolKind& EntityService::EnsureKind(Group& group, std::string_view asset,
                                                   std::string_view logicType) {
    if (PoolKind* kind = group.Kind(asset, logicType)) return *kind;
    auto kind = std::make_unique<PoolKind>();
    kind->asset = std::string(asset);
    kind->logicType = std::string(logicType);
    kind->group = &group;
    return *group.kinds.emplace_back(std::move(kind));
}

int EntityService::PooledCount(std::string_view groupName) const {
    const Group* group = FindGroup(groupName);
    if (!group) return 0;
    size_t count = 0;
    for (const auto& kind : group->kinds)
        count += kind->pool.size();
    return static_cast<int>(count);
}

bool EntityService::HasEntity(int entityId) const {
    return m_entities.count(entityId) != 0;
}

bool EntityService::IsLoadingEntity(int entityId) const {
    return m_loading.count(entityId) != 0;
}

// Null means either that the id is not shown or that its logic object is gone while the record
// remains, so HasEntity may still be true.
EntityLogic* EntityService::GetEntity(int entityId) const {
    auto it = m_entities.find(entityId);
    return it == m_entities.end() ? nullptr : it->second.logic.Get();
}

int EntityService::ParentEntityId(int childId) const {
    auto it = m_entities.find(childId);
    return it == m_entities.end() ? 0 : it->second.parentId;
}

void EntityService::ShowEntity(int entityId, std::string_view logicType, LogicCreator creator,
                               std::string_view assetPath, std::string_view groupName, int priority,
                               std::any userData) {
    const uint64_t sequence = m_nextSequence++;
    const auto loadingOf = [&] {
        return Loading{entityId,
                       std::string(assetPath),
                       std::string(groupName),
                       std::string(logicType),
                       std::move(creator),
                       std::move(userData),
                       static_cast<float>(m_engine.GetTime().unscaledTime),
                       sequence};
    };
    if (HasEntity(entityId) || IsLoadingEntity(entityId)) {
        FailShow(loadingOf(), "Entity id '" + std::to_string(entityId) + "' is already exist.");
        return;
    }
    if (assetPath.empty() || !creator) {
        FailShow(loadingOf(), "Entity asset name or logic type is invalid.");
        return;
    }
    Group& group = EnsureGroup(groupName);

    // A pooled instance of the same asset and logic class shows at once; the names are not
    // read again (the hooks below may show others, and the caller's names may be theirs).
    if (PoolKind* kind = group.Kind(assetPath, logicType); kind && !kind->pool.empty()) {
        EntityLogic* logic = kind->pool.front().Get();
        kind->pool.pop_front();
        if (logic) {
            ShowInstance(entityId, *kind, *logic, false, userData, 0.0f);
            return;
        }
        // Destroyed behind our back: load a fresh one.
    }

    Loading loading = loadingOf();
    const std::string asset = loading.asset;
    m_loading.emplace(entityId, std::move(loading));
    if (m_prefabs.Find(asset)) {
        m_readyToShow.push_back(entityId);  // completes in the next update, like any load
    } else {
        m_prefabs.Request(asset, priority);
    }
}

// Completes the waiting shows, oldest request first. If id 7 was asked for with sequence 3 and id
// 4 with sequence 5, the sorted pairs are (3, 7) and (5, 4), so 7 appears first.
void EntityService::OnAssetLoaded(const std::string& asset, const engine::Prefab& cached) {
    std::vector<std::pair<uint64_t, int>> waiting;
    for (const auto& [id, loading] : m_loading)
        if (loading.asset == asset) waiting.emplace_back(loading.sequence, id);
    std::sort(waiting.begin(), waiting.end());
    for (const auto& [sequence, id] : waiting) {
        // Completing one show runs callbacks that may hide another id still in this list, so each
        // is looked up again and skipped if it is gone.
        auto it = m_loading.find(id);
        if (it == m_loading.end()) continue;
        Loading loading = std::move(it->second);
        m_loading.erase(it);
        CompleteShow(loading, cached);
    }
}

void EntityService::OnAssetFailed(const std::string& asset, const std::string& error) {
    std::vector<Loading> failed;
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        if (it->second.asset == asset) {
            failed.push_back(std::move(it->second));
            it = m_loading.erase(it);
        } else {
            ++it;
        }
    }
    // The map's order is not the callers': they hear of the failures in the order they asked.
    std::sort(failed.begin(), failed.end(),
              [](const Loading& a, const Loading& b) { return a.sequence < b.sequence; });
    for (const Loading& loading : failed)
        FailShow(loading, error);
}

void EntityService::CompleteShow(Loading& loading, const engine::Prefab& prefab) {
    Group& group = EnsureGroup(loading.group);
    engine::GameObject* object = m_engine.Instantiate(prefab, group.root.Get());
    if (!object) {
        FailShow(loading, "Entity asset '" + loading.asset + "' could not be instantiated.");
        return;
    }
    EntityLogic* logic = loading.creator(*object);
    if (!logic) {
        m_engine.Destroy(*object);
        FailShow(loading, "Can not create entity logic '" + loading.logicType + "'.");
        return;
    }
    PoolKind& kind = EnsureKind(group, loading.asset, loading.logicType);
    const float duration = static_cast<float>(m_engine.GetTime().unscaledTime) - loading.queuedAt;
    ShowInstance(loading.id, kind, *logic, true, loading.userData, duration);
}

void EntityService::ShowInstance(int entityId, PoolKind& kind, EntityLogic& logic, bool isNew,
                                 const std::any& userData, float duration) {
    logic.m_entityId = entityId;
    // A pooled instance only ever comes back to its own kind: it has these names already.
    if (isNew) {
        logic.m_assetName = kind.asset;
        logic.m_groupName = kind.group->name;
    }
    engine::GameObject& object = logic.GetGameObject();
    object.SetActive(true);
    if (isNew) logic.OnInit(userData);
    const size_t updateSlot = m_updateOrder.size();
    m_updateOrder.emplace_back(&logic);
    m_updating.Set(updateSlot, true);
    auto e = std::make_unique<ShowEntitySuccessEventArgs>();
    e->EntityLogicType = kind.logicType;
    Record* record = nullptr;
    if (auto it = m_entities.find(entityId); it != m_entities.end()) {
        record = &it->second;  // shown again by a hook above
    } else if (!m_spareRecords.empty()) {
        RecordMap::node_type node = std::move(m_spareRecords.back());
        m_spareRecords.pop_back();
        node.key() = entityId;
        record = &m_entities.insert(std::move(node)).position->second;
    } else {
        record = &m_entities.try_emplace(entityId).first->second;
    }
    record->kind = &kind;
    record->logic = engine::Handle<EntityLogic>(&logic);
    record->parentId = 0;
    record->children.clear();
    record->updateSlot = updateSlot;
    logic.m_available = true;
    logic.m_visible = true;
    logic.OnShow(userData);

    e->Entity = engine::Handle<EntityLogic>(&logic);
    e->Duration = duration;
    e->UserData = userData;
    m_events.Fire(this, std::move(e));
}

void EntityService::FailShow(const Loading& loading, const std::string& message) {
    s_log.Warn("Show entity failure, entity id '{}', asset name '{}', error message '{}'.", loading.id,
               loading.asset, message);
    auto e = std::make_unique<ShowEntityFailureEventArgs>();
    e->EntityId = loading.id;
    e->EntityLogicType = loading.logicType;
    e->EntityAssetName = loading.asset;
    e->EntityGroupName = loading.group;
    e->ErrorMessage = message;
    e->UserData = loading.userData;
    m_events.Fire(this, std::move(e));
}

void EntityService::HideEntity(int entityId, std::any userData) {
    // A waiting show is simply forgotten: there is no logic to call, and neither a hide nor a
    // failure event is fired. The id also leaves m_readyToShow, so a later show under the same id
    // is not mistaken for this one.
    if (m_loading.erase(entityId)) {
        m_readyToShow.erase(std::remove(m_readyToShow.begin(), m_readyToShow.end(), entityId),
                            m_readyToShow.end());
        return;
    }
    if (!HasEntity(entityId)) {
        s_log.Warn("Can not find entity '{}'.", entityId);
        return;
    }
    InternalHide(entityId, m_isShutdown, userData);
}

void EntityService::InternalHide(int entityId, bool isShutdown, const std::any& userData) {
    auto it = m_entities.find(entityId);
    if (it == m_entities.end()) return;
    // Children go first, then the entity leaves its parent.
    const std::vector<int> children = it->second.children;
    for (int child : children)
        InternalHide(child, isShutdown, userData);
    if (it = m_entities.find(entityId); it == m_entities.end()) return;
    if (it->second.parentId != 0) DetachEntity(entityId, userData);
    if (it = m_entities.find(entityId); it == m_entities.end()) return;

    // The node is kept for a later show, and the record read through it until then.
    RecordMap::node_type node = m_entities.extract(it);
    Record& record = node.mapped();
    if (record.updateSlot < m_updateOrder.size()) {
        m_updateOrder[record.updateSlot].Reset();
        m_updating.Set(record.updateSlot, false);  // the pass skips a vacant slot with the resting ones
        ++m_vacantSlots;
    }
    EntityLogic* logic = record.logic.Get();
    if (logic) {
        logic->OnHide(isShutdown, userData);
        logic->m_available = false;
        logic->m_visible = false;
        logic->InternalSetVisible(false);
        logic->OnRecycle();
    }
    PoolKind& kind = *record.kind;
    // Made only while someone listens: a stage change hides hundreds of foods, and the names
    // are copied into each event.
    if (m_events.Count(HideEntityCompleteEventArgs::EventId()) > 0) {
        auto e = std::make_unique<HideEntityCompleteEventArgs>();
        e->EntityId = entityId;
        e->EntityAssetName = kind.asset;
        e->EntityGroupName = kind.group->name;
        e->UserData = userData;
        m_events.Fire(this, std::move(e));
    }

    if (logic && !isShutdown) {
        Group& group = *kind.group;
        if (!group.root) EnsureGroup(group.name);  // its root was destroyed: a new one
        if (logic->GetTransform().Parent() != &group.root->GetTransform())
            logic->GetTransform().SetParent(&group.root->GetTransform(), false);
        kind.pool.push_back(record.logic);
    }
    record.logic.Reset();
    m_spareRecords.push_back(std::move(node));
}

void EntityService::HideAllLoadedEntities(std::any userData) {
    // The ids are gathered first because hiding changes m_updateOrder. The second HasEntity check
    // skips entities that are already gone, such as children hidden with their parent.
    std::vector<int> ids;
    for (const auto& entry : m_updateOrder)
        if (EntityLogic* logic = entry.Get(); logic && HasEntity(logic->EntityId()))
            ids.push_back(logic->EntityId());
    for (int id : ids)
        if (HasEntity(id)) InternalHide(id, m_isShutdown, userData);
}

void EntityService::HideAllLoadingEntities() {
    m_loading.clear();
    m_readyToShow.clear();
}

// Links both records and moves the transform before the callbacks, parent first, then child. An
// entity has one parent at a time, so an older link is detached first. A null parentTransform
// means the parent's own transform.
void EntityService::AttachEntity(int childId, int parentId, engine::Transform* parentTransform,
                                 std::any userData) {
    auto child = m_entities.find(childId);
    auto parent = m_entities.find(parentId);
    if (childId == parentId || child == m_entities.end() || parent == m_entities.end()) {
        s_log.Error("Can not attach entity '{}' to entity '{}'.", childId, parentId);
        return;
    }
    EntityLogic* childLogic = child->second.logic.Get();
    EntityLogic* parentLogic = parent->second.logic.Get();
    if (!childLogic || !parentLogic) return;
    if (child->second.parentId != 0) DetachEntity(childId, userData);
    engine::Transform& at = parentTransform ? *parentTransform : parentLogic->GetTransform();
    child->second.parentId = parentId;
    parent->second.children.push_back(childId);
    childLogic->GetTransform().SetParent(&at, true);
    parentLogic->OnAttached(*childLogic, at, userData);
    childLogic->OnAttachTo(*parentLogic, at, userData);
}

void EntityService::DetachEntity(int childId, std::any userData) {
    auto child = m_entities.find(childId);
    if (child == m_entities.end() || child->second.parentId == 0) return;
    auto parent = m_entities.find(child->second.parentId);
    child->second.parentId = 0;
    EntityLogic* childLogic = child->second.logic.Get();
    if (parent != m_entities.end()) {
        auto& list = parent->second.children;
        list.erase(std::remove(list.begin(), list.end(), childId), list.end());
        if (EntityLogic* parentLogic = parent->second.logic.Get(); parentLogic && childLogic) {
            parentLogic->OnDetached(*childLogic, userData);
            childLogic->OnDetachFrom(*parentLogic, userData);
        }
    }
    if (childLogic) {
        Group& group = EnsureGroup(child->second.kind->group->name);
        childLogic->GetTransform().SetParent(&group.root->GetTransform(), true);
    }
}

void EntityService::SetEntityUpdates(int entityId, bool on) {
    auto it = m_entities.find(entityId);
    KIV_ASSERT(it == m_entities.end() || it->second.updateSlot < m_updateOrder.size());
    if (it == m_entities.end() || it->second.updateSlot >= m_updateOrder.size()) return;
    m_updating.Set(it->second.updateSlot, on);
}

void EntityService::Update(float elapseSeconds, float realElapseSeconds) {
    if (!m_readyToShow.empty()) {
        std::vector<int> ready;
        ready.swap(m_readyToShow);
        for (int id : ready) {
            auto it = m_loading.find(id);
            if (it == m_loading.end()) continue;
            Loading loading = std::move(it->second);
            m_loading.erase(it);
            if (const engine::Prefab* prefab = m_prefabs.Find(loading.asset)) {
                CompleteShow(loading, *prefab);
            } else {
                FailShow(loading, "Entity asset '" + loading.asset + "' is not loaded.");
            }
        }
    }
    // Entities shown during the pass wait for the next frame.
    const size_t count = m_updateOrder.size();
    // Most slots are resting foods or vacant: the bits say at once where the next one that updates
    // is. They are read afresh at each step, as an update may pause or hide others.
    for (size_t i = m_updating.Next(0, count); i < count; i = m_updating.Next(i + 1, count)) {
        if (EntityLogic* logic = m_updateOrder[i].Get(); logic && logic->Available())
            logic->OnUpdate(elapseSeconds, realElapseSeconds);
    }
    // Vacant slots are skipped by the pass and squeezed out once they are half the list: a level
    // of thousands of resting foods hides one every few frames, and squeezing walks them all.
    if (m_vacantSlots > 0 && 2 * m_vacantSlots >= m_updateOrder.size()) {
        size_t out = 0;
        for (size_t i = 0; i < m_updateOrder.size(); ++i) {
            EntityLogic* logic = m_updateOrder[i].Get();
            if (!logic) continue;
            auto rec = m_entities.find(logic->EntityId());
            if (rec == m_entities.end() || !rec->second.logic.Is(logic)) continue;
            rec->second.updateSlot = out;
            m_updating.Set(out, m_updating.Test(i));
            m_updateOrder[out++] = m_updateOrder[i];
        }
        m_updateOrder.resize(out);
        m_updating.Truncate(out);
        m_vacantSlots = 0;
    }
}

void EntityService::Shutdown() {
    m_isShutdown = true;
    HideAllLoadingEntities();
    HideAllLoadedEntities();
    // Records name their kinds, which go with the groups below: what a hide showed goes too.
    if (!m_entities.empty()) HideAllLoadedEntities();
    m_entities.clear();
    m_spareRecords.clear();
    m_updateOrder.clear();
    m_updating.Clear();
    m_vacantSlots = 0;
    m_groups.clear();
    m_prefabs.Clear();
    m_isShutdown = false;
}

}  // namespace framework
