/*
 * Opens, stacks, updates and closes UI forms built from prefabs. OpenUIForm queues a request in
 * m_loading; its serial id reaches m_ready once the prefab is there, and Update hands it to
 * Complete, which takes a pooled form or instantiates one, puts it on top of its group and fires
 * the success event. InternalClose takes it out again and keeps it in m_pool for reuse. Refresh
 * derives depth, cover and pause from a group's order, so it has to run after that order changes.
 * Shutdown closes everything without refreshing or pooling.
 */
#include "framework/ui/UIService.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "framework/event/EventService.h"
#include "framework/resource/ResourceService.h"
#include "framework/ui/UIEvents.h"
#include "framework/ui/UIFormLogic.h"

#include <algorithm>

namespace framework {

namespace {
const engine::Logger s_log{"UI"};
}

UIService::UIService(engine::Engine& engine, ResourceService& resources, EventService& events)
    : m_engine(engine),
      m_resources(resources),
      m_events(events),
      m_prefabs(resources,
                [this](const std::string& asset, const engine::Prefab* prefab, const std::string& error) {
                    if (!prefab) {
                        OnAssetFailed(asset, error);
                        return;
                    }
                    // Several openings may wait for the same asset; one load makes them all ready.
                    for (const Loading& l : m_loading)
                        if (l.asset == asset) m_ready.push_back(l.serialId);
                    // Completed right away: the asset arrived in this update.
                    Update(0.0f, 0.0f);
                }) {}

UIService::~UIService() = default;

bool UIService::HasUIGroup(const std::string& name) const {
    return std::any_of(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g->name == name; });
}

// For an existing group this changes the depth, and Refresh passes it on to the open forms.
void UIService::AddUIGroup(const std::string& name, int depth) {
    Group& group = EnsureGroup(name);
    group.depth = depth;
    Refresh(group);
}

UIService::Group& UIService::EnsureGroup(const std::string& name) {
    for (auto& g : m_groups)
        if (g->name == name) return *g;
    auto group = std::make_unique<Group>();
    group->name = name;
    // A group first named by OpenUIForm gets its creation order as depth, so the third group gets
    // 2; AddUIGroup overwrites it.
    group->depth = static_cast<int>(m_groups.size());
    engine::GameObject& root = m_engine.CreateObjectIn(m_engine.PersistentScene(), "UI Form Group - " + name);
    group->root = engine::Handle<engine::GameObject>(&root);
    // Groups are held by pointer, so references to them survive growth of m_groups.
    m_groups.push_back(std::move(group));
    return *m_groups.back();
}

int UIService::UIGroupDepth(const std::string& name) const {
    for (const auto& g : m_groups)
        if (g->name == name) return g->depth;
    return 0;
}

engine::GameObject* UIService::UIGroupRoot(const std::string& name) const {
    for (const auto& g : m_groups)
        if (g->name == name) return g->root.Get();
    return nullptr;
}

// Returns a serial id even for a request that fails; the outcome arrives by event. Until the form
// is open, CloseUIForm with that id cancels the request.
int UIService::OpenUIForm(const std::string& assetName, const std::string& groupName, int priority,
                          bool pauseCoveredUIForm, std::any userData) {
    const int serialId = ++m_nextSerial;
    Loading loading{serialId, assetName, groupName, pauseCoveredUIForm, std::move(userData)};
    if (assetName.empty()) {
        Fail(loading, "UI form asset name is invalid.");
        return serialId;
    }
    EnsureGroup(groupName);
    // Queued before Request, so the callback finds the entry however soon it comes.
    m_loading.push_back(std::move(loading));
    if (m_prefabs.Find(assetName)) {
        m_ready.push_back(serialId);  // completes in the next update, like any load
    } else {
        m_prefabs.Request(assetName, priority);
    }
    return serialId;
}

// The entries are moved out before an event is fired, so a handler that opens or closes forms can
// not disturb the loop over m_loading.
void UIService::OnAssetFailed(const std::string& asset, const std::string& error) {
    std::vector<Loading> failed;
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        if (it->asset == asset) {
            failed.push_back(std::move(*it));
            it = m_loading.erase(it);
        } else {
            ++it;
        }
    }
    for (const Loading& l : failed)
        Fail(l, error);
}

void UIService::Fail(const Loading& loading, const std::string& message) {
    s_log.Warn("Open UI form failure, asset name '{}', group '{}', error message '{}'.", loading.asset,
               loading.group, message);
    auto e = std::make_unique<OpenUIFormFailureEventArgs>();
    e->SerialId = loading.serialId;
    e->UIFormAssetName = loading.asset;
    e->UIGroupName = loading.group;
    e->ErrorMessage = message;
    e->UserData = loading.userData;
    m_events.Fire(this, std::move(e));
}

// The order is fixed: fields and parent, OnInit for a new instance only, open lists and flags,
// OnOpen, then Refresh. OnInit therefore runs while the form is not yet available, so GetUIForm
// does not find it and SetVisible does nothing.
void UIService::Complete(Loading& loading) {
    Group& group = EnsureGroup(loading.group);
    UIFormLogic* form = nullptr;
    bool isNew = false;
    // A closed instance of the same asset is reused; init ran for it already.
    for (auto it = m_pool.begin(); it != m_pool.end(); ++it) {
        UIFormLogic* pooled = it->Get();
        if (pooled && pooled->m_assetName == loading.asset) {
            form = pooled;
            m_pool.erase(it);
            break;
        }
    }
    if (!form) {
        const engine::Prefab* prefab = m_prefabs.Find(loading.asset);
        engine::GameObject* object = prefab ? m_engine.Instantiate(*prefab, group.root.Get()) : nullptr;
        form = object ? object->GetComponent<UIFormLogic>() : nullptr;
        if (!form) {
            // The prefab was instantiated but gave no UIFormLogic; its object is removed so that
            // it does not linger.
            if (object) m_engine.Destroy(*object);
            Fail(loading, "UI form logic is invalid.");
            return;
        }
        isNew = true;
    }
    form->m_serialId = loading.serialId;
    form->m_assetName = loading.asset;
    form->m_groupName = loading.group;
    form->m_pauseCovered = loading.pauseCovered;
    // A reused form may last have been open in another group, so it moves under this one's root.
    if (form->GetTransform().Parent() != &group.root->GetTransform())
        form->GetTransform().SetParent(&group.root->GetTransform(), false);
    form->GetGameObject().SetActive(true);
    if (isNew) form->OnInit(loading.userData);
    group.forms.emplace_back(form);
    m_open.emplace_back(form);
    form->m_available = true;
    form->m_visible = true;
    form->m_paused = false;
    form->m_covered = false;
    form->OnOpen(loading.userData);
    Refresh(group);

    auto e = std::make_unique<OpenUIFormSuccessEventArgs>();
    e->UIForm = engine::Handle<UIFormLogic>(form);
    e->UserData = loading.userData;
    m_events.Fire(this, std::move(e));
}

// Depths, pauses and covers follow the order of the group, top form last.
void UIService::Refresh(Group& group) {
    // Drops handles whose form is gone, so Get() below does not return null and depths have no
    // gaps.
    group.forms.erase(
        std::remove_if(group.forms.begin(), group.forms.end(), [](const auto& h) { return !h; }),
        group.forms.end());
    bool pause = false;
    bool cover = false;
    const int count = static_cast<int>(group.forms.size());
    // Runs from the top form down, since a form's state depends on those above it. Take A, B and C
    // from bottom to top, where only B pauses what it covers: C is neither covered nor paused, B
    // is covered but runs on, A is covered and paused. m_covered and m_paused hold the previous
    // state, so callbacks other than OnDepthChanged come on a change only.
    for (int i = count - 1; i >= 0; --i) {
        UIFormLogic* form = group.forms[static_cast<size_t>(i)].Get();
        // Every refresh tells every form: the game's form base re-sorts its canvases from it.
        form->m_depthInGroup = i;
        form->OnDepthChanged(group.depth, i);
        if (pause) {
            if (!form->m_covered) {
                form->m_covered = true;
                form->OnCover();
            }
            if (!form->m_paused) {
                form->m_paused = true;
                form->OnPause();
            }
        } else {
            if (form->m_paused) {
                form->m_paused = false;
                form->OnResume();
            }
            if (cover) {
                if (!form->m_covered) {
                    form->m_covered = true;
                    form->OnCover();
                }
            } else if (form->m_covered) {
                form->m_covered = false;
                form->OnReveal();
            }
        }
        cover = true;
        if (form->m_pauseCovered) pause = true;
    }
}

bool UIService::HasUIForm(int serialId) const {
    return GetUIForm(serialId) != nullptr;
}
bool UIService::HasUIForm(const std::string& assetName) const {
    return GetUIForm(assetName) != nullptr;
}

UIFormLogic* UIService::GetUIForm(int serialId) const {
    for (const auto& h : m_open)
        if (UIFormLogic* f = h.Get(); f && f->m_available && f->m_serialId == serialId) return f;
    return nullptr;
}

UIFormLogic* UIService::GetUIForm(const std::string& assetName) const {
    for (const auto& h : m_open)
        if (UIFormLogic* f = h.Get(); f && f->m_available && f->m_assetName == assetName) return f;
    return nullptr;
}

bool UIService::IsLoadingUIForm(int serialId) const {
    return std::any_of(m_loading.begin(), m_loading.end(),
                       [&](const Loading& l) { return l.serialId == serialId; });
}

bool UIService::IsLoadingUIForm(const std::string& assetName) const {
    return std::any_of(m_loading.begin(), m_loading.end(),
                       [&](const Loading& l) { return l.asset == assetName; });
}

std::vector<UIFormLogic*> UIService::GetAllLoadedUIForms() const {
    std::vector<UIFormLogic*> out;
    for (const auto& h : m_open)
        if (UIFormLogic* f = h.Get(); f && f->m_available) out.push_back(f);
    return out;
}

// A request still loading is dropped without an event. Its id may remain in m_ready, where Update
// skips it.
void UIService::CloseUIForm(int serialId, std::any userData) {
    auto loading = std::find_if(m_loading.begin(), m_loading.end(),
                                [&](const Loading& l) { return l.serialId == serialId; });
    if (loading != m_loading.end()) {
        m_loading.erase(loading);
        return;
    }
    UIFormLogic* form = GetUIForm(serialId);
    if (!form) {
        s_log.Warn("Can not find UI form '{}'.", serialId);
        return;
    }
    InternalClose(*form, m_isShutdown, userData);
}

void UIService::CloseUIForm(UIFormLogic& form, std::any userData) {
    if (!form.m_available) return;
    InternalClose(form, m_isShutdown, userData);
}

void UIService::InternalClose(UIFormLogic& form, bool isShutdown, const std::any& userData) {
    // Cleared first, so closing the same form again from OnClose returns early and GetUIForm no
    // longer finds it.
    form.m_available = false;
    m_open.erase(
        std::remove_if(m_open.begin(), m_open.end(), [&](const auto& h) { return !h || h.Get() == &form; }),
        m_open.end());
    Group* group = nullptr;
    for (auto& g : m_groups)
        if (g->name == form.m_groupName) group = g.get();
    KIV_ASSERT(group != nullptr);  // groups go only after every form is closed
    form.OnClose(isShutdown, userData);
    form.m_visible = false;
    // Called directly because SetVisible ignores a form that is no longer available.
    form.InternalSetVisible(false);
    form.OnRecycle();
    if (group) {
        group->forms.erase(std::remove_if(group->forms.begin(), group->forms.end(),
                                          [&](const auto& h) { return !h || h.Get() == &form; }),
                           group->forms.end());
        // Forms below may now be revealed or resumed. At shutdown they are about to close as well,
        // so this is left out.
        if (!isShutdown) Refresh(*group);
    }
    // Pooled after OnRecycle with its object kept; Complete finds it again by asset name.
    if (!isShutdown) m_pool.emplace_back(&form);

    auto e = std::make_unique<CloseUIFormCompleteEventArgs>();
    e->SerialId = form.m_serialId;
    e->UIFormAssetName = form.m_assetName;
    e->UIGroupName = form.m_groupName;
    e->UserData = userData;
    m_events.Fire(this, std::move(e));
}

void UIService::CloseAllLoadedUIForms(std::any userData) {
    // Top forms first, as a player would see them go.
    std::vector<UIFormLogic*> forms = GetAllLoadedUIForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if ((*it)->m_available) InternalClose(**it, m_isShutdown, userData);
}

void UIService::CloseAllLoadingUIForms() {
    m_loading.clear();
    m_ready.clear();
}

// Moves the form to the end of its group's list, which makes it the top one. OnRefocus comes after
// Refresh, so the form already has its new depth.
void UIService::RefocusUIForm(UIFormLogic& form, std::any userData) {
    for (auto& g : m_groups) {
        if (g->name != form.m_groupName) continue;
        auto& list = g->forms;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& h) { return h.Get() == &form; }),
                   list.end());
        list.emplace_back(&form);
        Refresh(*g);
        form.OnRefocus(userData);
        return;
    }
}

void UIService::Update(float elapseSeconds, float realElapseSeconds) {
    if (!m_ready.empty()) {
        std::vector<int> ready;
        // Taken out first: ids queued while Complete runs go into the emptied m_ready and do not
        // disturb this loop.
        ready.swap(m_ready);
        for (int id : ready) {
            auto it = std::find_if(m_loading.begin(), m_loading.end(),
                                   [&](const Loading& l) { return l.serialId == id; });
            if (it == m_loading.end()) continue;
            // Moved out before Complete, whose callbacks may change m_loading and invalidate the
            // iterator.
            Loading loading = std::move(*it);
            m_loading.erase(it);
            Complete(loading);
        }
    }
    // The zero-time call from the prefab callback stops here: it completes forms but must not give
    // open ones an extra OnUpdate.
    if (elapseSeconds <= 0.0f && realElapseSeconds <= 0.0f) return;
    // Over a copy: a form that closes in its update (or closes another) shifts m_open, and the
    // forms after it would lose their turn. The copy keeps its capacity, so a steady frame allocates nothing.
    m_updating.assign(m_open.begin(), m_open.end());
    for (const auto& handle : m_updating) {
        UIFormLogic* form = handle.Get();
        // Checked at each form's turn, since an earlier OnUpdate in this loop may have closed or
        // paused it.
        if (form && form->m_available && !form->m_paused) form->OnUpdate(elapseSeconds, realElapseSeconds);
    }
    m_updating.clear();
}

// m_isShutdown makes the closes skip pooling and refreshing, so no form is resumed just to be
// closed next. Groups go after the forms because InternalClose looks its group up. The flag is
// reset at the end, so later closes pool and refresh again.
void UIService::Shutdown() {
    m_isShutdown = true;
    CloseAllLoadingUIForms();
    CloseAllLoadedUIForms();
    m_pool.clear();
    m_groups.clear();
    m_prefabs.Clear();
    m_isShutdown = false;
}

}  // namespace framework
