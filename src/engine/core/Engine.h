// The engine: owns the scenes, the clocks, the input state, the component factory and the
// routines, and runs one frame at a time. It never opens a window: a platform layer (or a test,
// or a headless run) calls Frame() with the elapsed real time, and systems such as physics, the
// framework and the renderer plug into fixed points of the frame.
//
// One frame, in order:
//   1. clocks advance (scaled by timeScale, clipped to maximumDeltaTime)
//   2. Start of components enabled since the last frame
//   3. fixed steps while the accumulator holds one: FixedUpdate of components, then each
//      system's FixedStep (the physics step and its trigger callbacks), then routines waiting
//      for the fixed update
//   4. each system's Update (framework services), then Update of components, then routines
//      waiting for seconds or the next frame
//   5. LateUpdate of components, then each system's LateUpdate
//   6. each system's Render
//   7. routines waiting for the end of the frame; destroyed objects are freed; input clears
//      what happened this frame
#pragma once

#include "engine/core/ComponentFactory.h"
#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneTextCache.h"
#include "engine/core/Time.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Prefab;
class Scene;

// A subsystem that runs at fixed points of every frame (see the order above).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate(float /*dt*/) {}
    virtual void Render() {}
};

class Engine {
public:
    Engine();
    ~Engine();
    // Destroys every object (their OnDisable and OnDestroy run) and forgets the systems. Call it
    // before the systems that components use go away; the destructor calls it too.
    void Shutdown();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The loop ------------------------------------------------------------------------------------
    void Frame(float realDeltaSeconds);
    // Systems are not owned; they must outlive their registration (RemoveSystem before dying).
    void AddSystem(EngineSystem& system, int order = 0);
    void RemoveSystem(EngineSystem& system);

    // Subsystems that components reach through their engine (the physics world, the navigation
    // mesh, the renderer). Not owned: whoever registers one unregisters it (nullptr) before it dies.
    template <typename T>
    void SetService(T* service) {
        const size_t slot = ServiceSlot<T>();
        if (slot >= m_services.size()) m_services.resize(slot + 1, nullptr);
        m_services[slot] = service;
    }
    // Components ask for services every step: a slot per type, not a lookup by the type's name.
    template <typename T>
    T* GetService() const {
        const size_t slot = ServiceSlot<T>();
        return slot < m_services.size() ? static_cast<T*>(m_services[slot]) : nullptr;
    }

    Time& GetTime() { return m_time; }
    const Time& GetTime() const { return m_time; }
    Input& GetInput() { return m_input; }
    LayerTable& Layers() { return m_layers; }
    ComponentFactory& Factory() { return m_factory; }
    RoutineScheduler& Routines() { return m_routines; }
    // Whether anything draws the frames (a window, an off-screen target). When nothing does, work
    // that only shows (particles in flight) is skipped; the simulation is the same either way.
    void SetFramesDrawn(bool drawn) { m_framesDrawn = drawn; }
    bool FramesDrawn() const { return m_framesDrawn; }

    // Scenes --------------------------------------------------------------------------------------
    // The scene that new objects go to when none is given.
    Scene& ActiveScene() { return *m_scenes.front(); }
    // Objects moved here survive scene loads and unloads.
    Scene& PersistentScene() { return *m_persistent; }
    Scene& CreateScene(std::string path);
    // Reads a scene file's text into a new loaded scene; null (after logging why) on bad data.
    // `fileName` names the file in messages. The tree of a text read lately is reused.
    Scene* LoadScene(std::string_view text, std::string path, std::string_view fileName);
    SceneTextCache& SceneTexts() { return m_sceneTexts; }
    // Destroys every object of the scene and forgets it.
    void UnloadScene(Scene& scene);
    Scene* FindScene(std::string_view path) const;
    std::vector<Scene*> LoadedScenes() const;
    // The same into `out` (cleared first), for per-frame walkers that must not allocate.
    void LoadedScenes(std::vector<Scene*>& out) const;

    // Objects -------------------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& CreateObjectIn(Scene& scene, std::string name);
    GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    // Disables at once and frees at the end of the frame (OnDestroy runs then).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& root);

    // First object with the tag / name across loaded scenes (active objects only, like a
    // player would see them); null when none.
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    GameObject* Find(std::string_view name) const;
    template <typename T>
    T* FindComponent(bool includeInactive = false) const {
        for (const Scene* scene : AllScenes())
            for (const auto& root : SceneRoots(*scene))
                if (T* t = root->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // Lifecycle plumbing used by GameObject and Component -------------------------------------------
    void OnBecameLive(Component& c);
    void OnLeftLive(Component& c);
    void FinishConstruction(GameObject& root);

private:
    std::vector<const Scene*> AllScenes() const;
    static const std::vector<std::unique_ptr<GameObject>>& SceneRoots(const Scene& scene);
    void RunStarts();
    void RunTick(int kind, float dt);
    void CompactTicks();
    void FlushDestroyed();

    Time m_time;
    bool m_framesDrawn = true;
    Input m_input;
    LayerTable m_layers;
    ComponentFactory m_factory;
    RoutineScheduler m_routines;
    double m_accumulator = 0.0;

    std::vector<std::unique_ptr<Scene>> m_scenes;  // front: the launch scene
    std::unique_ptr<Scene> m_persistent;

    struct SystemEntry {
        EngineSystem* system;
        int order;
    };
    std::vector<SystemEntry> m_systems;
    // The slot of each service type, the same in every engine of the process.
    static size_t NextServiceSlot();
    template <typename T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    std::vector<void*> m_services;

    std::vector<Component*> m_ticks[3];  // update, late update, fixed update; null = removed
    bool m_ticksDirty = false;
    std::vector<Handle<Component>> m_pendingStart;
    std::vector<std::unique_ptr<GameObject>> m_destroyedObjects;
    std::vector<std::unique_ptr<Component>> m_destroyedComponents;
    std::vector<std::unique_ptr<Scene>> m_unloadedScenes;
    SceneTextCache m_sceneTexts;
};

}  // namespace engine
