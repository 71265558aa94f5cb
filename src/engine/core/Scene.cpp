/*
 * Holds a scene's root objects and moves their ownership: ReleaseRoot hands a root to the caller,
 * and AdoptRoot takes one in and points its whole tree at this scene.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(Engine& engine, std::string path, std::string name)
    : m_engine(&engine), m_path(std::move(path)), m_name(std::move(name)) {}

// Defined here because destroying the roots needs the complete GameObject type.
Scene::~Scene() = default;

GameObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : m_roots)
        if (root->Name() == name) return root.get();
    return nullptr;
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* root) {
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        if (it->get() == root) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            m_roots.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root, int index) {
    root->m_parent = nullptr;
    root->SetSceneRecursive(*this);
    // An index equal to RootCount() is still a valid insert position; anything outside the range
    // appends.
    if (index < 0 || index > RootCount()) {
        m_roots.push_back(std::move(root));
    } else {
        m_roots.insert(m_roots.begin() + index, std::move(root));
    }
}

}  // namespace engine
