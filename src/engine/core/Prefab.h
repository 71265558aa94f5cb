// An object tree kept as read from a file (an entity asset, a form layout), ready to be
// instantiated any number of times. Also the reader of scene files, which are lists of such
// trees.
//
// An object in a file:
//   { "name": "Food", "tag": "Untagged", "layer": "Food", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "SphereCollider", "radius": 0.5, "isTrigger": true } ],
//     "children": [ ... ] }
// A scene file: { "roots": [ object, ... ] }. A prefab file: one object.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class GameObject;
class Scene;

struct PrefabPlan;
struct PrefabPlanNode;

class Prefab {
public:
    // Null (after logging the file, line and problem) when the text is not a valid object.
    static std::unique_ptr<Prefab> Parse(std::string_view text, std::string name);
    ~Prefab();

    const std::string& Name() const { return m_name; }
    const nlohmann::json& Root() const { return m_root; }

private:
    friend class ObjectReader;
    Prefab(nlohmann::json root, std::string name);
    nlohmann::json m_root;
    std::string m_name;
    // What instantiating reads from the tree, kept by the first instantiation: a level wakes
    // hundreds of foods of one prefab at once, and looking the same keys up in the same JSON
    // for each was most of an instantiation. Kept only for a tree that read without a word
    // (a faulty one is read afresh each time, so that it is reported each time, as before).
    mutable std::unique_ptr<PrefabPlan> m_plan;
    mutable bool m_planTried = false;
};

// Builds objects from their file form. Objects come out "under construction": no lifecycle hook
// has run; Engine::FinishConstruction runs them once the whole tree is in place.
class ObjectReader {
public:
    ObjectReader(Engine& engine, std::string fileName);

    // Parses JSON text, logging "<file>: line L, column C: <problem>" on failure.
    static bool ParseJson(std::string_view text, std::string_view fileName, nlohmann::json& out);

    GameObject* Build(const nlohmann::json& node, Scene& scene, GameObject* parent, const std::string& where);
    // The same objects Build makes of the prefab's tree.
    GameObject* Instantiate(const Prefab& prefab, Scene& scene, GameObject* parent);

private:
    // `path` is the place of `node` in the file; it grows for each part below and is given back
    // as it came, so one buffer serves the whole walk. With `record`, what is read goes into it
    // as well, and m_planClean drops when anything was reported.
    GameObject* BuildAt(const nlohmann::json& node, Scene& scene, GameObject* parent, std::string& path,
                        PrefabPlanNode* record = nullptr);
    GameObject* BuildFromPlan(const PrefabPlanNode& plan, Scene& scene, GameObject* parent);
    // "file: /roots/3/components/1", the form every message and every Fields names a place by.
    std::string PlaceOf(std::string_view path) const;

    Engine& m_engine;
    std::string m_fileName;
    std::string m_placePrefix;  // what comes before a path in a place: "file: ", or a nested tree's own place
    bool m_planClean = true;
};

}  // namespace engine
