/*
 * Keeps a tree of objects, where each owns its children and components, and turns changes of
 * activity into component hooks. An object is active in the hierarchy when its own flag and its
 * parent's state both allow it; a change runs Awake and the engine's OnBecameLive or OnLeftLive
 * here, then goes down to the children. Hooks can change the tree while it is being walked, so
 * state is read again after they run.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : m_engine(&engine), m_scene(&scene), m_name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components, so that a component's destructor still finds its object.
    m_children.clear();
    m_components.clear();
}

bool GameObject::IsUsable(const Component& c) {
    return !c.m_destroyed;
}

// Looks at direct children only, inactive ones included; the first of several with the same name
// wins.
GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : m_children)
        if (child->m_name == name) return child.get();
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_gameObject = this;
    m_components.push_back(std::move(component));
    m_silentTriggers = 0;
    // Awake is put off here; UpdateActiveInHierarchy runs it when the object first becomes active.
    if (m_constructing || !m_activeInHierarchy) return;
    // Set before the call, so that an Awake that switches its object off and on is not run a
    // second time.
    c->m_awoken = true;
    c->Awake();
    // Awake may have disabled or destroyed the component, deactivated the object or already made
    // the component live, so all of it is checked again.
    if (c->m_enabled && !c->m_destroyed && m_activeInHierarchy && !c->m_live) m_engine->OnBecameLive(*c);
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    if (m_constructing || m_destroyed) return;
    // A root counts as having an active parent.
    UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    if (m_constructing) return;
    const bool now = parentActive && m_activeSelf && !m_destroyed;
    // No change here means none below, so the walk stops.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    // Index loops throughout: hooks may add components or children.
    if (now) {
        // Every Awake of the object before any OnEnable, so OnEnable may use its siblings.
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component* c = m_components[i].get();
            if (!c->m_awoken && !c->m_destroyed) {
                c->m_awoken = true;
                c->Awake();
            }
        }
        // The loop also ends when a hook deactivates the object, so later components are not made
        // live on an inactive one.
        for (size_t i = 0; i < m_components.size() && m_activeInHierarchy; ++i) {
            Component* c = m_components[i].get();
            if (c->m_enabled && !c->m_destroyed && !c->m_live) m_engine->OnBecameLive(*c);
        }
    } else {
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component* c = m_components[i].get();
            if (c->m_live) m_engine->OnLeftLive(*c);
        }
    }
    // Passes the member, not `now`, since a hook above may have changed it.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->UpdateActiveInHierarchy(m_activeInHierarchy);
}

std::unique_ptr<GameObject> GameObject::ReleaseChild(GameObject* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            m_children.erase(it);
            // Called while m_parent still points to the old parent.
            owned->m_transform.Detaching();
            owned->m_parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    // Taken before the parent changes, then handed to Attached.
    const unsigned version = child->m_transform.Version();
    child->m_parent = this;
    child->m_transform.Attached(version);
    child->SetSceneRecursive(*m_scene);
    // With 3 children, -1 and 4 append, while 0 to 3 insert at that place. Activity is not
    // recomputed here.
    if (index < 0 || index > ChildCount()) {
        m_children.push_back(std::move(child));
    } else {
        m_children.insert(m_children.begin() + index, std::move(child));
    }
}

void GameObject::SetSceneRecursive(Scene& scene) {
    m_scene = &scene;
    for (const auto& child : m_children)
        child->SetSceneRecursive(scene);
}

}  // namespace engine
