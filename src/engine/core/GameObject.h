// A scene object: a name, a tag, a layer, an active flag, a transform, components and children.
// An object owns its components and its children; root objects are owned by their scene.
// Objects are made by Engine::CreateObject or by reading a scene or prefab file.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;
class Scene;

class GameObject final : public Object {
public:
    GameObject(Engine& engine, Scene& scene, std::string name);
    ~GameObject() override;

    Engine& GetEngine() const { return *m_engine; }
    Scene& GetScene() const { return *m_scene; }
    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    // Runs the enable/disable hooks of every component whose state changes, down the hierarchy.
    void SetActive(bool active);

    // Components -------------------------------------------------------------------------------
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // First component that is (or derives from, or implements) T; null when none.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsUsable(*c)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsUsable(*c)) out.push_back(t);
    }
    // This object first, then its children depth first in child order. Inactive objects are
    // skipped unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : m_children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        GetComponents(out);
        for (const auto& child : m_children)
            child->GetComponentsInChildren(out, includeInactive);
    }
    // This object first, then its parents up to the root.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
    // Trigger kinds (Component::TriggerKind bits) none of this object's components handles, as
    // found by whoever delivers them: a component that comes may handle any, so the note goes.
    uint8_t SilentTriggers() const { return m_silentTriggers; }
    void NoteSilentTriggers(uint8_t kinds) { m_silentTriggers |= kinds; }

    // Hierarchy --------------------------------------------------------------------------------
    GameObject* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // Unlike Transform::GetChild, which answers null outside the range.
    GameObject* GetChild(int index) const {
        KIV_ASSERT(index >= 0 && index < ChildCount());
        return m_children[static_cast<size_t>(index)].get();
    }
    GameObject* FindChild(std::string_view name) const;

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class ObjectReader;

    static bool IsUsable(const Component& c);
    void Attach(std::unique_ptr<Component> component);
    // Detaches and returns the ownership of a child.
    std::unique_ptr<GameObject> ReleaseChild(GameObject* child);
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene& scene);

    Engine* m_engine;
    Scene* m_scene;
    Transform m_transform{*this};
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    // While an object tree is being read from a file, its components get no lifecycle calls
    // until every field is in place.
    bool m_constructing = false;
    bool m_destroyed = false;
    uint8_t m_silentTriggers = 0;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
};

}  // namespace engine
