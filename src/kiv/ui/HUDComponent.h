// The head-up display: screen-space items that follow things of the 3D world, in groups by kind.
// Each group owns a pool of items made from one template under one screen-space root, so the
// level badges over the racers are reused from level to level.
//
// File fields of "HUDComponent": "groups", an array of
//   { "type": "None" | "Hpbar" | "Gold", "root": child path of the instance root (an object with
//     a Canvas and a RectTransform), "capacity" [16], "template": the item's object tree }.
// The template's root carries the item component ("GoldItem" or "HPBarItem"), a RectTransform
// and a CanvasGroup.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "framework/objectpool/ObjectPool.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class Image;
class Label;
class RectTransform;
class Transform;
}  // namespace engine

namespace KivSpace {

class Entity;
class HUDItemObject;

enum class HUDGroupType : int32_t { None = 1, Hpbar = 2, Gold = 3 };
std::string_view ToString(HUDGroupType type);

// Base of every item. Init binds the item; Refresh runs every frame and false sends the item
// back to its pool; Reset runs on the way back; HideHUD says the owner is done with it.
class HUDItem : public engine::Component {
public:
    HUDItem() { SetTickMask(kTickNone); }
    virtual HUDItem* Init(engine::RectTransform& root, engine::Transform* transform) = 0;
    virtual void Init(Entity* owner, engine::Canvas* parentCanvas) = 0;
    virtual bool Refresh() = 0;
    virtual void Reset() = 0;
    virtual void HideHUD() = 0;

    // The pool's wrapper of this item, set when the item is registered in its group's pool.
    HUDItemObject* m_PoolObject = nullptr;
    // The item's own rectangle and canvas group, taken when it wakes (an error when missing).
    engine::Handle<engine::RectTransform> m_CachedTransform;
    engine::Handle<engine::CanvasGroup> m_CachedCanvasGroup;

    void Awake() override;
};

// The pooled wrapper of one item; giving it up destroys the item's object.
class HUDItemObject {
public:
    static std::unique_ptr<HUDItemObject> Create(HUDItem& target);
    ~HUDItemObject();
    HUDItem* Target() const { return m_target.Get(); }

private:
    engine::Handle<HUDItem> m_target;
};

class HUDItemManager {
public:
    engine::Handle<engine::GameObject> m_HUDInstanceRoot;
    int m_InstanceCapacity = 16;
    std::shared_ptr<engine::Prefab> m_HUDItemTemplate;
    std::vector<engine::Handle<HUDItem>> m_ActiveItems;
    framework::ObjectPool<HUDItemObject>* m_HUDItemObjectPool = nullptr;
    engine::Handle<engine::Canvas> m_CachedCanvas;

    int InstanceCapacity() const { return m_InstanceCapacity; }
    framework::ObjectPool<HUDItemObject>* HUDItemObjectPool() const { return m_HUDItemObjectPool; }

    void Init(const std::string& name);
    void ShowHUD(Entity* entity);
    HUDItem* ShowHUD(engine::Transform* transform);
    void Refresh();
    void HideHUD(HUDItem& item);
    HUDItem* CreateHHUDItem();

private:
    bool m_ready = false;
    // The group's pool when there is no object pool service (a bare engine, as in tests).
    std::unique_ptr<framework::ObjectPool<HUDItemObject>> m_ownPool;
};

struct HUDGroup {
    HUDGroupType m_GroupType = HUDGroupType::None;
    HUDItemManager m_Manager;
    std::string Name() const { return std::string(ToString(m_GroupType)); }
    HUDGroupType GroupType() const { return m_GroupType; }
    HUDItemManager& Manager() { return m_Manager; }
};

class HUDComponent : public engine::Component {
public:
    HUDComponent() { SetTickMask(kTickUpdate); }
    ~HUDComponent() override;

    std::vector<HUDGroup> m_HUDGroups;
    std::vector<framework::ObjectPool<HUDItemObject>*> m_HUDItemObjectPool;

    void Read(const engine::Fields& fields) override;
    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;
    void OnDestroy() override;

    HUDGroup* GetHUDGroup(HUDGroupType type);
    void ShowHUD(Entity* entity, HUDGroupType type);
    HUDItem* ShowHUD(engine::Transform* transform, HUDGroupType type);

private:
    // Child paths of the groups' roots, resolved once the object tree is whole.
    std::vector<std::string> m_rootPaths;
    bool m_initialised = false;
};

// The level badge over a racer: its level + 1 in the racer's colour and a bar of the level's
// experience, hung over a world point.
class GoldItem : public HUDItem {
public:
    engine::Handle<engine::Camera> uiCamera;
    engine::Handle<engine::GameObject> m_worldTransform;
    engine::Handle<engine::RectTransform> m_ParentTransform;
    bool Death = false;
    engine::Handle<engine::Image> _levelProgress;
    engine::Handle<engine::Label> _levelLable;
    float _progressValue = 0.0f;

    void Awake() override;
    HUDItem* Init(engine::RectTransform& root, engine::Transform* transform) override;
    void Init(Entity* owner, engine::Canvas* parentCanvas) override;
    bool Refresh() override;
    void Reset() override;
    void HideHUD() override;

    void RefreshData(int level, int cur, int curTotal);
    void RefreshLableColor(const engine::Vec4& color);

    // What the badge shows now (also for tests).
    const std::string& LableText() const;
    float Fill() const;

private:
    // Puts the badge over its world point; at Init as the local position, afterwards as the
    // anchored position.
    void Place(bool first);
    void FindUICamera();
    char m_text[16] = {};
};

// A bar bound to an entity that fades out over a second.
class HPBarItem : public HUDItem {
public:
    engine::Handle<engine::Canvas> m_ParentCanvas;
    engine::Handle<Entity> m_Owner;
    int m_OwnerId = 0;

    Entity* Owner() const { return m_Owner.Get(); }

    HUDItem* Init(engine::RectTransform& root, engine::Transform* transform) override;
    void Init(Entity* owner, engine::Canvas* parentCanvas) override;
    bool Refresh() override;
    void Reset() override;
    void HideHUD() override {}
};

// The main (world) camera as the scene service knows it; looked up again when it is gone.
engine::Camera* HUDMainCamera();

}  // namespace KivSpace
