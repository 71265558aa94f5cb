/*
 * Drives one game world: Frame() advances time and calls component hooks, systems and routines in
 * a fixed order, while the rest creates, finds and destroys scenes and objects. A component enters
 * the loop through OnBecameLive, which puts it in the tick lists and queues its Start, and leaves
 * through OnLeftLive. Hooks may create, disable or destroy things while those lists are being
 * walked, so removed entries become null slots that are compacted later. Destroyed objects,
 * components and unloaded scenes are detached at once but freed only in FlushDestroyed, which
 * keeps raw pointers usable until the frame ends.
 */
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
const Logger s_log{"Engine"};

// Takes the part after the last slash, then cuts at its last dot: "a.b/Level1.scene" gives
// "Level1". The dot is searched only after the slash, so dots in folder names do no harm.
std::string SceneNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}
}  // namespace

// The counter belongs to the process, not to one Engine, so a slot number means the same in every
// instance. It is atomic so that two threads asking at once get different numbers, counting up
// from 0.
size_t Engine::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

// The first scene stays at the front of m_scenes for good, which UnloadScene relies on. The
// persistent scene is kept outside that list, so FindScene and LoadedScenes do not see it.
Engine::Engine() {
    m_scenes.push_back(std::make_unique<Scene>(*this, "Launch", "Launch"));
    m_scenes.front()->m_loaded = true;
    m_persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad", "DontDestroyOnLoad");
    m_persistent->m_loaded = true;
    // Routine frames of the sizes the game's routines have (a few hundred bytes), enough for
    // every racer and effect to run one at once.
    detail::ReserveRoutineFrames(1024, 16);
    // What is destroyed waits for the frame's end; room for a level's worth of it at once.
    m_destroyedObjects.reserve(256);
    m_destroyedComponents.reserve(256);
}

// After an explicit Shutdown() the second run has no old roots or systems left to handle.
Engine::~Engine() {
    Shutdown();
}

// The roots are copied first because Destroy takes each one out of its scene's list, which would
// break a loop over that list. The systems are not owned here: the list holds plain pointers and
// clearing it only forgets them.
void Engine::Shutdown() {
    m_routines.StopAll();
    // OnDisable and OnDestroy hooks run for everything still alive, while the systems that
    // components talk to (physics, rendering) still exist.
    std::vector<GameObject*> roots;
    for (const auto& scene : m_scenes)
        for (const auto& r : scene->Roots())
            roots.push_back(r.get());
    for (const auto& r : m_persistent->Roots())
        roots.push_back(r.get());
    for (GameObject* r : roots)
        Destroy(*r);
    FlushDestroyed();
    m_systems.clear();
}

// The loop -----------------------------------------------------------------------------------------

void Engine::AddSystem(EngineSystem& system, int order) {
    // Adding a system again moves it to the new order instead of listing it twice. The entry is
    // only a pointer, so a system has to be removed before it goes away.
    RemoveSystem(system);
    // upper_bound puts a system after those of equal order, so ties run in the order they were
    // added.
    auto at = std::upper_bound(m_systems.begin(), m_systems.end(), order,
                               [](int o, const SystemEntry& e) { return o < e.order; });
    m_systems.insert(at, SystemEntry{&system, order});
}

void Engine::RemoveSystem(EngineSystem& system) {
    m_systems.erase(std::remove_if(m_systems.begin(), m_systems.end(),
                                   [&](const SystemEntry& e) { return e.system == &system; }),
                    m_systems.end());
}

// The order of the calls is the contract components depend on: starts, fixed steps, system
// updates, Update, timed and next-frame routines, LateUpdate, system late updates, rendering,
// end-of-frame routines, then the freeing of what was destroyed.
void Engine::Frame(float realDeltaSeconds) {
    Time& t = m_time;
    t.unscaledDeltaTime = std::max(0.0f, realDeltaSeconds);
    // The cap applies before the scale and limits how many fixed steps one slow frame can cause.
    // With a cap of 0.1 and a scale of 0.5, a frame of 1 s advances time by 0.05 but unscaledTime
    // by the full 1.
    const float dt = std::min(t.unscaledDeltaTime, t.maximumDeltaTime) * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += dt;
    ++t.frameCount;
    m_routines.SetClock(t.time, t.frameCount, t.fixedStepCount);

    RunStarts();

    // Fixed steps. A small epsilon keeps 50 frames of 0.02 s from losing a step to rounding.
    m_accumulator += dt;
    // Time left over waits for the next frame: with steps of 0.02, a dt of 0.05 runs two steps and
    // carries 0.01. The test for a positive step keeps a zero step from looping forever.
    while (t.fixedDeltaTime > 0.0f && m_accumulator + 1e-6 >= t.fixedDeltaTime) {
        t.inFixedStep = true;
        // Code that reads deltaTime inside a step sees the step length; the frame's own value is
        // put back after the loop.
        t.deltaTime = t.fixedDeltaTime;
        // Components move before the systems step, so what a FixedUpdate sets is in place when the
        // systems' FixedStep runs.
        RunTick(2, t.fixedDeltaTime);
        for (size_t i = 0; i < m_systems.size(); ++i)
            m_systems[i].system->FixedStep(t.fixedDeltaTime);
        t.fixedTime += t.fixedDeltaTime;
        ++t.fixedStepCount;
        // The step count has just changed, so the routines' clock is set again before those
        // waiting for a fixed step resume.
        m_routines.SetClock(t.time, t.frameCount, t.fixedStepCount);
        m_routines.Resume(WaitKind::kFixedUpdate);
        m_accumulator -= t.fixedDeltaTime;
        t.inFixedStep = false;
        // Components that came alive during this step get their Start now, in time for the next
        // step's FixedUpdate.
        RunStarts();
    }
    // The epsilon lets a step run up to a millionth of a second early, which can leave a tiny
    // negative rest.
    if (m_accumulator < 0.0) m_accumulator = 0.0;

    t.deltaTime = dt;
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i].system->Update(dt);
    // Objects made by a system's Update start here and so get their first Update in this same
    // frame.
    RunStarts();
    RunTick(0, dt);
    m_routines.Resume(WaitKind::kSeconds);
    m_routines.Resume(WaitKind::kNextFrame);
    RunTick(1, dt);
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i].system->LateUpdate(dt);
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i].system->Render();
    m_routines.Resume(WaitKind::kEndOfFrame);
    // Runs after the end-of-frame routines, so what they destroy is freed in this frame too.
    FlushDestroyed();
    // RunTick compacts after its own pass; this catches the slots emptied since, by rendering,
    // end-of-frame routines or OnDestroy hooks.
    if (m_ticksDirty) CompactTicks();
    m_input.EndFrame();
}

void Engine::RunStarts() {
    // Indexed, with the size read anew each time, because a Start may bring more components alive;
    // they join the end of the list and start in this same pass.
    for (size_t i = 0; i < m_pendingStart.size(); ++i) {
        Component* c = m_pendingStart[i].Get();
        // A component disabled before its Start is dropped here and queued again when it next
        // becomes live. Going off and on can queue it twice; m_started lets only the first entry
        // through.
        if (!c || c->m_started || !c->m_live) continue;
        // Set before the call, so a component that switches itself off and on inside Start is not
        // queued again.
        c->m_started = true;
        c->Start();
    }
    m_pendingStart.clear();
}

// `kind` is 0 for Update, 1 for LateUpdate and 2 for FixedUpdate, and indexes m_ticks and
// m_tickSlot alike. Slots must not move during a pass, so compaction waits until it is over.
void Engine::RunTick(int kind, float dt) {
    auto& list = m_ticks[kind];
    // Components registered during the pass wait for the next one.
    const size_t count = list.size();
    static constexpr uint8_t kBits[3] = {Component::kTickUpdate, Component::kTickLateUpdate,
                                         Component::kTickFixedUpdate};
    const uint8_t bit = kBits[kind];
    // One loop per hook, so that a pass over every ticking component does not pick its hook
    // again for each of them.
    auto pass = [&](auto hook) {
        for (size_t i = 0; i < count; ++i) {
            Component* c = list[i];
            // An empty slot is a component that left during this pass or since the last
            // compaction. One not yet started keeps its slot but is not ticked.
            if (!c || !c->m_started) continue;
            hook(*c);
            // The hook is the base one: leave this list for good. The slot may have been
            // emptied by the hook itself (the component disabled or destroyed), so look again.
            if ((c->m_unusedTicks & bit) && list[i] == c) {
                // Clearing the mask bit keeps OnBecameLive from listing the component again when
                // it is next enabled. An override that calls the base hook sets the same flag and
                // is dropped too.
                c->m_tickMask = static_cast<uint8_t>(c->m_tickMask & ~bit);
                list[i] = nullptr;
                c->m_tickSlot[kind] = -1;
                m_ticksDirty = true;
            }
        }
    };
    switch (kind) {
        case 0:
            pass([dt](Component& c) { c.Update(dt); });
            break;
        case 1:
            pass([dt](Component& c) { c.LateUpdate(dt); });
            break;
        default:
            pass([dt](Component& c) { c.FixedUpdate(dt); });
            break;
    }
    if (m_ticksDirty) CompactTicks();
}

// Closes the gaps but keeps the order, and rewrites each moved component's slot: in [A, null, B],
// B goes from slot 2 to 1. A stale slot would make OnLeftLive empty some other component's entry.
void Engine::CompactTicks() {
    for (int kind = 0; kind < 3; ++kind) {
        auto& list = m_ticks[kind];
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[i]->m_tickSlot[kind] = static_cast<int>(out);
            list[out++] = list[i];
        }
        list.resize(out);
    }
    m_ticksDirty = false;
}

void Engine::OnBecameLive(Component& c) {
    // Set before OnEnable, so a component that disables itself in that hook is seen as live and is
    // taken out again properly.
    c.m_live = true;
    static constexpr uint8_t kBits[3] = {Component::kTickUpdate, Component::kTickLateUpdate,
                                         Component::kTickFixedUpdate};
    for (int kind = 0; kind < 3; ++kind) {
        if (!(c.m_tickMask & kBits[kind])) continue;
        c.m_tickSlot[kind] = static_cast<int>(m_ticks[kind].size());
        m_ticks[kind].push_back(&c);
    }
    if (!c.m_started) m_pendingStart.emplace_back(&c);
    c.OnEnable();
}

void Engine::OnLeftLive(Component& c) {
    c.m_live = false;
    for (int kind = 0; kind < 3; ++kind) {
        if (c.m_tickSlot[kind] < 0) continue;
        // Emptied rather than erased, because a RunTick pass may be walking this list by index.
        m_ticks[kind][static_cast<size_t>(c.m_tickSlot[kind])] = nullptr;
        c.m_tickSlot[kind] = -1;
        m_ticksDirty = true;
    }
    m_routines.StopOwnedBy(c);
    c.OnDisable();
}

// Scenes -------------------------------------------------------------------------------------------

Scene& Engine::CreateScene(std::string path) {
    std::string name = SceneNameOf(path);
    m_scenes.push_back(std::make_unique<Scene>(*this, std::move(path), std::move(name)));
    m_scenes.back()->m_loaded = true;
    return *m_scenes.back();
}

// The text is checked before a scene is made, so a failed load returns null and leaves no empty
// scene behind. Loading the same path twice makes two scenes, and FindScene returns the earlier
// one still loaded.
Scene* Engine::LoadScene(std::string_view text, std::string path, std::string_view fileName) {
    // Held for the whole build: the cache may let go of it meanwhile.
    const std::shared_ptr<const nlohmann::json> tree = m_sceneTexts.Read(text, fileName);
    if (!tree) return nullptr;
    const nlohmann::json& root = *tree;
    const Fields top(root, std::string(fileName));
    const nlohmann::json* roots = top.Find("roots");
    if (roots == nullptr || !roots->is_array()) {
        s_log.Error("{}: a scene file needs a \"roots\" array", fileName);
        return nullptr;
    }
    Scene& scene = CreateScene(std::move(path));
    ObjectReader reader(*this, std::string(fileName));
    for (size_t i = 0; i < roots->size(); ++i)
        reader.Build((*roots)[i], scene, nullptr, "/roots/" + std::to_string(i));
    // Activation waits until every root is built, so the first objects to wake do so with the
    // whole file's objects in existence.
    for (size_t i = 0; i < scene.m_roots.size(); ++i)
        FinishConstruction(*scene.m_roots[i]);
    return &scene;
}

void Engine::UnloadScene(Scene& scene) {
    std::vector<GameObject*> roots;
    for (const auto& r : scene.Roots())
        roots.push_back(r.get());
    for (GameObject* r : roots)
        Destroy(*r);
    scene.m_loaded = false;
    // These two scenes keep their place and are only emptied and marked as not loaded.
    if (&scene == m_scenes.front().get() || &scene == m_persistent.get()) return;
    for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it) {
        if (it->get() == &scene) {
            // Kept until FlushDestroyed, because the scene's destroyed objects still refer to it
            // while their OnDestroy hooks run.
            m_unloadedScenes.push_back(std::move(*it));
            m_scenes.erase(it);
            break;
        }
    }
}

Scene* Engine::FindScene(std::string_view path) const {
    for (const auto& s : m_scenes)
        if (s->Path() == path && s->IsLoaded()) return s.get();
    return nullptr;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : m_scenes)
        if (s->IsLoaded()) out.push_back(s.get());
    return out;
}

// Replaces what `out` held but reuses its memory, for callers that ask often.
void Engine::LoadedScenes(std::vector<Scene*>& out) const {
    out.clear();
    for (const auto& s : m_scenes)
        if (s->IsLoaded()) out.push_back(s.get());
}

std::vector<const Scene*> Engine::AllScenes() const {
    std::vector<const Scene*> out;
    for (const auto& s : m_scenes)
        out.push_back(s.get());
    // Last, so the look-ups below find a match in an ordinary scene before one in the persistent
    // scene.
    out.push_back(m_persistent.get());
    return out;
}

const std::vector<std::unique_ptr<GameObject>>& Engine::SceneRoots(const Scene& scene) {
    return scene.m_roots;
}

// Objects ------------------------------------------------------------------------------------------

GameObject& Engine::CreateObjectIn(Scene& scene, std::string name) {
    auto owned = std::make_unique<GameObject>(*this, scene, std::move(name));
    GameObject& object = *owned;
    scene.AdoptRoot(std::move(owned));
    object.UpdateActiveInHierarchy(true);
    return object;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    if (!parent) return CreateObjectIn(ActiveScene(), std::move(name));
    auto owned = std::make_unique<GameObject>(*this, parent->GetScene(), std::move(name));
    GameObject& object = *owned;
    parent->AdoptChild(std::move(owned));
    // The child is attached before it is activated, and under an inactive parent it stays
    // inactive.
    object.UpdateActiveInHierarchy(parent->ActiveInHierarchy());
    return object;
}

GameObject* Engine::Instantiate(const Prefab& prefab, GameObject* parent) {
    ObjectReader reader(*this, prefab.Name());
    Scene& scene = parent ? parent->GetScene() : ActiveScene();
    GameObject* object = reader.Instantiate(prefab, scene, parent);
    if (object) FinishConstruction(*object);
    return object;
}

void Engine::FinishConstruction(GameObject& root) {
    struct Clear {
        static void Run(GameObject& o) {
            o.m_constructing = false;
            for (const auto& child : o.m_children)
                Run(*child);
        }
    };
    // The flag is cleared in the whole tree before anything activates. While it is set,
    // Component::SetEnabled only records the new value, so a hook that enabled a child still
    // marked would not bring it to life.
    Clear::Run(root);
    root.UpdateActiveInHierarchy(root.m_parent ? root.m_parent->m_activeInHierarchy
                                               : root.GetScene().IsLoaded());
}

void Engine::Destroy(GameObject& object) {
    // The flag is set ahead of the hooks, so an OnDisable that destroys the same object again
    // returns here.
    if (object.m_destroyed) return;
    // Hooks first (the object still looks whole), then mark everything dead, then detach.
    object.m_destroyed = true;
    object.UpdateActiveInHierarchy(false);
    struct Mark {
        static void Run(GameObject& o) {
            o.m_destroyed = true;
            o.MarkDestroyed();
            for (const auto& c : o.m_components) {
                c->m_destroyed = true;
                c->MarkDestroyed();
            }
            for (const auto& child : o.m_children)
                Run(*child);
        }
    };
    // Marking the whole subtree makes a later Destroy on a child or one of its components do
    // nothing; they are freed together with this object.
    Mark::Run(object);
    std::unique_ptr<GameObject> owned =
        object.m_parent ? object.m_parent->ReleaseChild(&object) : object.GetScene().ReleaseRoot(&object);
    if (owned) m_destroyedObjects.push_back(std::move(owned));
}

// The component leaves its owner's list at once but stays in memory until the frame's end, so it
// may destroy itself from its own hook.
void Engine::Destroy(Component& component) {
    if (component.m_destroyed) return;
    if (component.m_live) OnLeftLive(component);
    component.m_destroyed = true;
    component.MarkDestroyed();
    GameObject& owner = component.GetGameObject();
    for (auto it = owner.m_components.begin(); it != owner.m_components.end(); ++it) {
        if (it->get() == &component) {
            m_destroyedComponents.push_back(std::move(*it));
            owner.m_components.erase(it);
            break;
        }
    }
}

void Engine::DontDestroyOnLoad(GameObject& root) {
    // Only a root can be moved; for a child, or a root already persistent, the call does nothing.
    if (root.Parent() || &root.GetScene() == m_persistent.get()) return;
    std::unique_ptr<GameObject> owned = root.GetScene().ReleaseRoot(&root);
    if (owned) m_persistent->AdoptRoot(std::move(owned));
}

void Engine::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!m_destroyedComponents.empty() || !m_destroyedObjects.empty()) {
        // The batch is moved out first, because OnDestroy hooks may add to the member lists while
        // it is being walked. Components go before objects, since a component destroyed by itself
        // still points to an owner that may be waiting in the other list.
        auto components = std::move(m_destroyedComponents);
        m_destroyedComponents.clear();
        for (auto& c : components)
            if (c->m_awoken) c->OnDestroy();
        components.clear();
        if (m_destroyedComponents.empty()) m_destroyedComponents.swap(components);  // keeps the room

        auto objects = std::move(m_destroyedObjects);
        m_destroyedObjects.clear();
        struct Hooks {
            static void Run(GameObject& o) {
                // Children get their hooks before their parent. All hooks of the batch run before
                // any of it is freed, so objects destroyed together can still reach each other.
                for (const auto& child : o.m_children)
                    Run(*child);
                for (const auto& c : o.m_components)
                    if (c->m_awoken) c->OnDestroy();
            }
        };
        for (auto& o : objects)
            Hooks::Run(*o);
        objects.clear();
        if (m_destroyedObjects.empty()) m_destroyedObjects.swap(objects);
    }
    m_unloadedScenes.clear();
}

// Look-up ------------------------------------------------------------------------------------------

namespace {
// Searches depth first, a parent before its children, and skips everything below an inactive
// object. An empty tag or name means that criterion is not used, so an empty search finds nothing.
GameObject* FindInTree(GameObject& o, std::string_view tag, std::string_view name) {
    if (!o.ActiveInHierarchy()) return nullptr;
    if ((!tag.empty() && o.Tag() == tag) || (!name.empty() && o.Name() == name)) return &o;
    for (const auto& child : o.Children())
        if (GameObject* hit = FindInTree(*child, tag, name)) return hit;
    return nullptr;
}
void FindAllInTree(GameObject& o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o.ActiveInHierarchy()) return;
    if (o.Tag() == tag) out.push_back(&o);
    for (const auto& child : o.Children())
        FindAllInTree(*child, tag, out);
}
}  // namespace

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const Scene* s : AllScenes())
        for (const auto& root : s->Roots())
            if (GameObject* hit = FindInTree(*root, tag, {})) return hit;
    return nullptr;
}

// Adds to `out` without clearing it, unlike LoadedScenes. An empty tag here matches the active
// objects whose tag is empty, whereas FindWithTag finds none.
void Engine::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const Scene* s : AllScenes())
        for (const auto& root : s->Roots())
            FindAllInTree(*root, tag, out);
}

GameObject* Engine::Find(std::string_view name) const {
    for (const Scene* s : AllScenes())
        for (const auto& root : s->Roots())
            if (GameObject* hit = FindInTree(*root, {}, name)) return hit;
    return nullptr;
}

}  // namespace engine
