// A loaded scene: its root objects, the asset path it was read from and its loaded flag.
// The engine keeps a persistent scene for objects that outlive every scene load and unload.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

class Scene {
public:
    Scene(Engine& engine, std::string path, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Path() const { return m_path; }  // e.g. "Assets/GameMain/Scenes/Level_01.scene"
    const std::string& Name() const { return m_name; }  // "Level_01"
    bool IsLoaded() const { return m_loaded; }
    int RootCount() const { return static_cast<int>(m_roots.size()); }
    GameObject* GetRoot(int index) const { return m_roots[static_cast<size_t>(index)].get(); }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_roots; }
    GameObject* FindRoot(std::string_view name) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class ObjectReader;

    std::unique_ptr<GameObject> ReleaseRoot(GameObject* root);
    void AdoptRoot(std::unique_ptr<GameObject> root, int index = -1);

    Engine* m_engine;
    std::string m_path;
    std::string m_name;
    bool m_loaded = false;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace engine
