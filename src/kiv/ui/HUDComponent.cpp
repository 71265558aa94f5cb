/*
 * Shows badges and bars over the scene, recycling their objects through one pool per group.
 * HUDComponent reads the groups from scene data, finds their roots in Awake and starts their
 * managers once in OnEnable; that order matters, since a manager cannot start without its root. A
 * ShowHUD call goes to the group of the given type, whose manager takes a free item from the pool
 * or copies the template, then initialises it. Each Update refreshes the active items, and one
 * whose Refresh returns false goes back to the pool.
 */
#include "kiv/ui/HUDComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIConversions.h"
#include "engine/ui/UISystem.h"
#include "framework/scene/SceneService.h"
#include "kiv/data/Entity.h"
#include "kiv/game/GameEntry.h"
#include "kiv/ui/UGuiForm.h"

#include <algorithm>
#include <cstdio>

namespace KivSpace {

namespace {
const engine::Logger s_log{"HUD"};

// Where a point behind the camera goes: off every screen, so a badge never shows mirrored.
constexpr float kOffScreen = -100000.0f;

// Walks down one name at a time: "A/B" looks for "A" under the start, then "B" under that. A
// missing step ends the walk with null, and an empty path gives the starting object itself.
engine::GameObject* FindPath(engine::GameObject& from, std::string_view path) {
    engine::GameObject* at = &from;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}
}  // namespace

std::string_view ToString(HUDGroupType type) {
    switch (type) {
        case HUDGroupType::None:
            return "None";
        case HUDGroupType::Hpbar:
            return "Hpbar";
        case HUDGroupType::Gold:
            return "Gold";
    }
    // Reached only by a value outside the enumeration.
    return "None";
}

engine::Camera* HUDMainCamera() {
    framework::SceneService* scenes = GameEntry::Scene;
    if (!scenes) return nullptr;
    // The scene service may hold no camera yet, so it is asked to look once more before giving up.
    // Callers still have to handle null.
    if (!scenes->MainCamera()) scenes->RefreshMainCamera();
    engine::GameObject* object = scenes->MainCamera();
    return object ? object->GetComponent<engine::Camera>() : nullptr;
}

// HUDItemObject -----------------------------------------------------------------------------------

std::unique_ptr<HUDItemObject> HUDItemObject::Create(HUDItem& target) {
    auto object = std::make_unique<HUDItemObject>();
    // A handle rather than a plain pointer, because the item's object can be destroyed before the
    // pool lets go of this entry; the destructor and Target() then see null.
    object->m_target = engine::Handle<HUDItem>(&target);
    return object;
}

// The pool entry owns the badge: dropping the entry destroys the whole game object, unless it is
// already gone.
HUDItemObject::~HUDItemObject() {
    if (HUDItem* item = m_target.Get()) item->GetEngine().Destroy(item->GetGameObject());
}

// HUDItemManager ----------------------------------------------------------------------------------

void HUDItemManager::Init(const std::string& name) {
    // The root must be set before this call. Without it m_ready stays unset, and later requests
    // for an item return null.
    engine::GameObject* root = m_HUDInstanceRoot.Get();
    if (!root) {
        s_log.Error("You must set instance root first.");
        return;
    }
    m_CachedCanvas = engine::Handle<engine::Canvas>(root->GetComponentInParent<engine::Canvas>());
    m_ActiveItems.clear();
    // The capacity comes from scene data; a negative one cast to size_t would ask for an enormous
    // reserve, so it counts as 0 here.
    m_ActiveItems.reserve(static_cast<size_t>(std::max(m_InstanceCapacity, 0)));
    if (framework::ObjectPoolService* pools = GameEntry::ObjectPool) {
        // This pool belongs to the service and the manager just points at it; the pool in the
        // other branch is owned by the manager.
        m_HUDItemObjectPool = &pools->CreateObjectPool<HUDItemObject>(name, m_InstanceCapacity);
    } else {
        // Without the framework (a bare engine) the group keeps a pool of its own.
        m_ownPool = std::make_unique<framework::ObjectPool<HUDItemObject>>(name, m_InstanceCapacity, 60.0f);
        m_HUDItemObjectPool = m_ownPool.get();
    }
    m_ready = true;
}

// The entity route, used by items such as HPBarItem that override this form of Init.
void HUDItemManager::ShowHUD(Entity* entity) {
    HUDItem* item = CreateHHUDItem();
    if (!item) return;
    m_ActiveItems.push_back(engine::Handle<HUDItem>(item));
    item->Init(entity, m_CachedCanvas.Get());
}

HUDItem* HUDItemManager::ShowHUD(engine::Transform* transform) {
    engine::RectTransform* root =
        m_HUDInstanceRoot ? m_HUDInstanceRoot->GetComponent<engine::RectTransform>() : nullptr;
    // Checked before an item is taken, so a bad root does not use up a pool entry. A manager that
    // is not ready passes this test, but then CreateHHUDItem returns null and root is never
    // dereferenced.
    if (m_ready && !root) {
        s_log.Error("The instance root of the HUD has no rectangle transform.");
        return nullptr;
    }
    HUDItem* item = CreateHHUDItem();
    if (!item) return nullptr;
    m_ActiveItems.push_back(engine::Handle<HUDItem>(item));
    return item->Init(*root, transform);
}

void HUDItemManager::Refresh() {
    // Backwards, so that items can leave the list during the walk.
    for (size_t i = m_ActiveItems.size(); i-- > 0;) {
        HUDItem* item = m_ActiveItems[i].Get();
        // The item was destroyed from elsewhere, so there is nothing left to reset or give back.
        if (!item) {
            m_ActiveItems.erase(m_ActiveItems.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // HideHUD erases this same entry. With three items, hiding index 1 moves index 2 down to
        // 1, which was already visited, and the walk goes on at 0.
        if (!item->Refresh()) HideHUD(*item);
    }
}

void HUDItemManager::HideHUD(HUDItem& item) {
    // Reset comes before Unspawn, so the item is inactive and cleared by the time the pool may
    // hand it out again or release it.
    item.Reset();
    auto it = std::find_if(m_ActiveItems.begin(), m_ActiveItems.end(),
                           [&](const engine::Handle<HUDItem>& h) { return h.Get() == &item; });
    if (it != m_ActiveItems.end()) m_ActiveItems.erase(it);
    if (!m_HUDItemObjectPool) return;
    // Unscaled time, the same clock that Register gets in CreateHHUDItem; the two must match for
    // the pool to compare ages, and a paused or slowed game does not affect them.
    const double now = item.GetEngine().GetTime().unscaledTime;
    if (item.m_PoolObject) m_HUDItemObjectPool->Unspawn(item.m_PoolObject, now);
}

HUDItem* HUDItemManager::CreateHHUDItem() {
    if (!m_ready) return nullptr;
    // The condition skips entries whose item has been destroyed, so a spawned entry has a live
    // target.
    if (HUDItemObject* free = m_HUDItemObjectPool->Spawn([](const HUDItemObject& o) { return o.Target(); }))
        return free->Target();
    engine::GameObject* root = m_HUDInstanceRoot.Get();
    if (!root || !m_HUDItemTemplate) {
        s_log.Error("The HUD group '{}' has no item template.", m_HUDItemObjectPool->Name());
        return nullptr;
    }
    engine::GameObject* copy = root->GetEngine().Instantiate(*m_HUDItemTemplate, root);
    if (!copy) return nullptr;
    // The copy's own scale is forced to 1, whatever the template carries.
    copy->GetTransform().SetLocalScale(engine::Vec3(1.0f));
    HUDItem* item = copy->GetComponent<HUDItem>();
    if (!item) {
        s_log.Error("The item template of the HUD group '{}' has no HUD item component.",
                    m_HUDItemObjectPool->Name());
        // Without this the useless copy would stay under the root, and each further request would
        // add another.
        root->GetEngine().Destroy(*copy);
        return nullptr;
    }
    // The item remembers its pool entry, because HideHUD needs it to give the item back.
    item->m_PoolObject = m_HUDItemObjectPool->Register(HUDItemObject::Create(*item), true,
                                                       root->GetEngine().GetTime().unscaledTime);
    return item;
}

// HUDComponent ------------------------------------------------------------------------------------

HUDComponent::~HUDComponent() {
    if (GameEntry::HUD == this) GameEntry::HUD = nullptr;
}

// Fills m_HUDGroups and m_rootPaths in step: index i in one belongs to index i in the other, so a
// skipped group must be skipped in both. Roots are kept as paths here and looked up in Awake.
void HUDComponent::Read(const engine::Fields& fields) {
    if (!fields.Has("groups")) return;
    const nlohmann::json& groups = fields.Raw()["groups"];
    if (!groups.is_array()) {
        fields.Error("groups", "must be an array of groups");
        return;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        // Carries the position in the file into error messages, for example ".../groups/1" for the
        // second group.
        const engine::Fields g(groups[i], fields.Where() + "/groups/" + std::to_string(i));
        if (!groups[i].is_object()) {
            fields.Error("groups", "group " + std::to_string(i) + " is not an object");
            continue;
        }
        HUDGroup group;
        std::string type = "None";
        g.Get("type", type);
        if (type == "Gold") {
            group.m_GroupType = HUDGroupType::Gold;
        } else if (type == "Hpbar") {
            group.m_GroupType = HUDGroupType::Hpbar;
        } else if (type != "None") {
            // The error is reported but the group is still added, with its default type.
            g.Error("type", "unknown group type '" + type + "' (None, Hpbar or Gold)");
        }
        std::string root;
        g.Get("root", root);
        g.Get("capacity", group.m_Manager.m_InstanceCapacity);
        if (g.Has("template")) {
            const nlohmann::json& t = g.Raw()["template"];
            if (t.is_object()) {
                // Prefab parsing takes text, so the subtree is written out again; the second
                // argument names its place for messages.
                group.m_Manager.m_HUDItemTemplate = engine::Prefab::Parse(t.dump(), g.Where() + "/template");
            } else {
                g.Error("template", "must be an object tree");
            }
        }
        m_HUDGroups.push_back(std::move(group));
        m_rootPaths.push_back(std::move(root));
    }
}

void HUDComponent::Awake() {
    // One per game: the first one stays the registry's.
    if (!GameEntry::HUD) GameEntry::HUD = this;
    for (size_t i = 0; i < m_HUDGroups.size(); ++i) {
        // The conditional yields a temporary string, and binding it to a const reference keeps it
        // alive for the rest of the loop body.
        const std::string& path = i < m_rootPaths.size() ? m_rootPaths[i] : std::string{};
        // An empty path means no root, although FindPath would return this object for it; Init
        // then reports the missing root.
        engine::GameObject* root = path.empty() ? nullptr : FindPath(GetGameObject(), path);
        m_HUDGroups[i].m_Manager.m_HUDInstanceRoot = engine::Handle<engine::GameObject>(root);
    }
}

void HUDComponent::OnEnable() {
    // Enabling again must not repeat Init, which would forget the active items and create each
    // pool a second time.
    if (m_initialised) return;
    m_initialised = true;
    m_HUDItemObjectPool.clear();
    for (HUDGroup& group : m_HUDGroups) {
        group.m_Manager.Init(group.Name());
        // Kept in the same order as the groups.
        m_HUDItemObjectPool.push_back(group.m_Manager.HUDItemObjectPool());
    }
}

void HUDComponent::Update(float) {
    for (HUDGroup& group : m_HUDGroups)
        group.m_Manager.Refresh();
}

void HUDComponent::OnDestroy() {
    // Compared with this, so that destroying a second component does not unregister the first.
    if (GameEntry::HUD == this) GameEntry::HUD = nullptr;
}

// If two groups share a type, the first one in the scene data is used.
HUDGroup* HUDComponent::GetHUDGroup(HUDGroupType type) {
    for (HUDGroup& group : m_HUDGroups)
        if (group.m_GroupType == type) return &group;
    return nullptr;
}

void HUDComponent::ShowHUD(Entity* entity, HUDGroupType type) {
    HUDGroup* group = GetHUDGroup(type);
    if (!group) {
        s_log.Warn("group is empty");
        return;
    }
    group->m_Manager.ShowHUD(entity);
}

HUDItem* HUDComponent::ShowHUD(engine::Transform* transform, HUDGroupType type) {
    HUDGroup* group = GetHUDGroup(type);
    if (!group) {
        s_log.Warn("group is empty");
        return nullptr;
    }
    return group->m_Manager.ShowHUD(transform);
}

// Both handles are looked up once here. A missing rectangle transform ends the method early,
// leaving the canvas group handle empty too.
void HUDItem::Awake() {
    m_CachedTransform =
        engine::Handle<engine::RectTransform>(GetGameObject().GetComponent<engine::RectTransform>());
    if (!m_CachedTransform) {
        s_log.Error("The rectangle transform of the HUD item '{}' is invalid.", GetGameObject().Name());
        return;
    }
    m_CachedCanvasGroup =
        engine::Handle<engine::CanvasGroup>(GetGameObject().GetComponent<engine::CanvasGroup>());
    if (!m_CachedCanvasGroup)
        s_log.Error("The canvas group of the HUD item '{}' is invalid.", GetGameObject().Name());
}

// GoldItem ----------------------------------------------------------------------------------------

void GoldItem::FindUICamera() {
    // When no object has the tag, the handle keeps its old value, so a later call can try again.
    if (engine::GameObject* ui = GetEngine().FindWithTag("UICamera"))
        uiCamera = engine::Handle<engine::Camera>(ui->GetComponent<engine::Camera>());
}

void GoldItem::Awake() {
    FindUICamera();
    HUDItem::Awake();
}

HUDItem* GoldItem::Init(engine::RectTransform& root, engine::Transform* transform) {
    engine::GameObject* bar = UGuiForm::FindChild(GetGameObject(), "LevelProgress");
    engine::GameObject* lable = UGuiForm::FindChild(GetGameObject(), "LevelLable");
    _levelProgress = engine::Handle<engine::Image>(bar ? bar->GetComponent<engine::Image>() : nullptr);
    _levelLable = engine::Handle<engine::Label>(lable ? lable->GetComponent<engine::Label>() : nullptr);
    // A reused badge still carries the mark from HideHUD and would be hidden again at its next
    // Refresh.
    Death = false;
    // A pooled badge outlives the level scene whose UI camera it found.
    if (!uiCamera) FindUICamera();
    m_ParentTransform = engine::Handle<engine::RectTransform>(&root);
    GetGameObject().SetActive(true);
    // Holding a handle to the object lets Place notice that the racer is gone instead of reading a
    // dead transform.
    m_worldTransform = engine::Handle<engine::GameObject>(transform ? &transform->GetGameObject() : nullptr);
    // Refresh may skip placing when nothing is drawn, so the first position is set here in any
    // case.
    Place(true);
    Refresh();
    return this;
}

// Gold badges are set up through the transform form of Init, so the entity form does nothing.
void GoldItem::Init(Entity*, engine::Canvas*) {}

void GoldItem::Place(bool first) {
    engine::RectTransform* self = m_CachedTransform.Get();
    engine::RectTransform* parent = m_ParentTransform.Get();
    const engine::GameObject* world = m_worldTransform.Get();
    const engine::Camera* camera = HUDMainCamera();
    // If any of these is missing, the badge keeps its last position and alpha.
    if (!self || !parent || !world || !camera) return;
    const engine::Vec3 screen = camera->WorldToScreenPoint(world->GetTransform().Position());
    engine::Vec2 local(kOffScreen);
    // Conversion is tried only for points in front of the camera. Behind it, local stays at
    // kOffScreen, which also fails the inside test below and hides the badge.
    if (screen.z > 0.0f && !engine::ScreenPointToLocalPointInRectangle(*parent, engine::Vec2(screen), local))
        return;
    if (first) {
        self->SetLocalPosition(local);
    } else {
        self->SetAnchoredPosition(local);
    }
    // The badge shows only while it is wholly inside its root, the band the forms leave free:
    // half a badge under the top row or over the joystick would cover them.
    if (engine::CanvasGroup* group = m_CachedCanvasGroup.Get()) {
        const engine::RectFrame room = parent->Frame();
        const engine::Vec2 size = self->SizeDelta();
        // The pivot is a fraction of the size: a 100 by 40 badge at (0, 0) with pivot (0.5, 0)
        // spans (-50, 0) to (50, 40).
        const engine::Vec2 low = local - self->Pivot() * size;
        const engine::Vec2 high = low + size;
        const engine::Vec2 roomLow = room.LocalMin();
        const engine::Vec2 roomHigh = roomLow + room.size;
        const bool inside =
            low.x >= roomLow.x && low.y >= roomLow.y && high.x <= roomHigh.x && high.y <= roomHigh.y;
        group->SetAlpha(inside ? 1.0f : 0.0f);
    }
}

bool GoldItem::Refresh() {
    if (Death) return false;
    // Following the racer on screen is for the eye only: a run that draws nothing skips it.
    const engine::UISystem* ui = GetEngine().GetService<engine::UISystem>();
    if (!ui || ui->BuildsDrawList()) Place(false);
    // Moves a tenth of the remaining gap per call, so from 0 towards 1 the bar shows 0.1, 0.19,
    // 0.271. It never overshoots, and its speed depends on the number of frames rather than on
    // time.
    if (engine::Image* bar = _levelProgress.Get())
        bar->SetFillAmount(bar->FillAmount() + (_progressValue - bar->FillAmount()) * 0.1f);
    return true;
}

void GoldItem::RefreshData(int level, int cur, int curTotal) {
    engine::Image* bar = _levelProgress.Get();
    // A full bar jumps to the end at once, since the easing in Refresh only creeps towards its
    // target.
    if (bar && cur == curTotal) bar->SetFillAmount(1.0f);
    // A level that needs no experience counts as done rather than dividing by zero.
    _progressValue = curTotal != 0 ? static_cast<float>(cur) / static_cast<float>(curTotal) : 1.0f;
    // Levels count from 0 but are shown from 1, so level 0 reads "1".
    std::snprintf(m_text, sizeof m_text, "%d", level + 1);
    if (engine::Label* lable = _levelLable.Get()) lable->SetText(m_text);
}

void GoldItem::RefreshLableColor(const engine::Vec4& color) {
    if (engine::Label* lable = _levelLable.Get()) lable->SetColour(color);
}

// Returns a reference, so the empty fallback is static and outlives the call.
const std::string& GoldItem::LableText() const {
    static const std::string kNone;
    const engine::Label* lable = _levelLable.Get();
    return lable ? lable->Text() : kNone;
}

float GoldItem::Fill() const {
    const engine::Image* bar = _levelProgress.Get();
    return bar ? bar->FillAmount() : 0.0f;
}

void GoldItem::HideHUD() {
    // Only marks the badge; the manager hides it at its next Refresh, so the active list does not
    // change under the caller.
    Death = true;
}

void GoldItem::Reset() {
    StopAllRoutines();
    // Place may have left the alpha at 0, which must not carry over to the next use.
    if (engine::CanvasGroup* group = m_CachedCanvasGroup.Get()) group->SetAlpha(1.0f);
    GetGameObject().SetActive(false);
}

// HPBarItem ---------------------------------------------------------------------------------------

HUDItem* HPBarItem::Init(engine::RectTransform&, engine::Transform*) {
    return nullptr;
}

void HPBarItem::Init(Entity* owner, engine::Canvas* parentCanvas) {
    if (!owner) {
        s_log.Error("Owner is invalid.");
        return;
    }
    m_ParentCanvas = engine::Handle<engine::Canvas>(parentCanvas);
    GetGameObject().SetActive(true);
    StopAllRoutines();
    // Full alpha restarts the fade that Refresh runs, so showing the bar again for the same owner
    // renews its time on screen.
    if (engine::CanvasGroup* group = m_CachedCanvasGroup.Get()) group->SetAlpha(1.0f);
    if (m_Owner.Get() == owner && m_OwnerId == owner->Id()) {
        Refresh();
        return;
    }
    m_Owner = engine::Handle<Entity>(owner);
    // The id is kept beside the handle because an entity object can come back under another id;
    // Refresh fades only while both still match.
    m_OwnerId = owner->Id();
    Refresh();
}

bool HPBarItem::Refresh() {
    engine::CanvasGroup* group = m_CachedCanvasGroup.Get();
    // Without a canvas group the alpha counts as 0, so the bar is given back at the first refresh
    // by the manager.
    const float alpha = group ? group->Alpha() : 0.0f;
    if (alpha <= 0.0f) return false;
    const Entity* owner = m_Owner.Get();
    if (!owner || !owner->Available()) return true;
    // Alpha falls by 1 per second of frame time: at 0.02 s a frame it goes 1, 0.98, 0.96 and is
    // used up after about 50 frames. The following Refresh then returns false.
    if (owner->Id() == m_OwnerId) group->SetAlpha(alpha - GetEngine().GetTime().deltaTime);
    return true;
}

void HPBarItem::Reset() {
    StopAllRoutines();
    if (engine::CanvasGroup* group = m_CachedCanvasGroup.Get()) group->SetAlpha(1.0f);
    // Forgetting the owner makes the next Init record its owner and id afresh.
    m_Owner.Reset();
    GetGameObject().SetActive(false);
}

}  // namespace KivSpace
