/*
 * Turns JSON object trees into live GameObjects, through one of two routes. BuildAt walks the
 * JSON, creates objects and components as it goes and logs each problem by its place; on a
 * prefab's first Instantiate it also records what it read into a PrefabPlan. BuildFromPlan replays
 * that record on later calls without looking the object keys up again. The two must stay in step:
 * a property handled in one has to be handled in the other, and in the same order. Both adopt the
 * object first, then set its properties, then add components, then children.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace engine {

namespace {
const Logger s_log{"Asset"};

// Appends "/components/3" and the like.
void AppendPart(std::string& path, std::string_view part, size_t index) {
    // A 64-bit index has at most 20 digits, so to_chars cannot run out of room here. It writes no
    // terminator, which is why the digits are appended as a range.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    path += part;
    path.append(digits, end);
}
}  // namespace

// One object of a prefab as its first instantiation read it.
struct PrefabPlanNode {
    struct Part {
        std::string type;
        bool enabled = true;
        // Points into the owning Prefab's m_root. The plan belongs to that same Prefab, and the
        // tree is not changed after construction, so the pointer holds as long as the plan does.
        const nlohmann::json* node = nullptr;
        std::string place;
    };
    std::string name;
    // The has-flags tell a value the file gave from one it left out; a replay leaves what was not
    // given at the GameObject's own default.
    bool hasTag = false;
    std::string tag;
    int layer = -1;  // none given
    bool active = true;
    bool hasPosition = false;
    bool hasRotation = false;
    bool hasScale = false;
    Vec3 position{0.0f};
    Quat rotation = math::Identity();
    Vec3 scale{1.0f};
    std::vector<Part> components;
    std::vector<PrefabPlanNode> children;
};

struct PrefabPlan {
    const Engine* engine = nullptr;  // layers are named per engine
    PrefabPlanNode root;
};

Prefab::Prefab(nlohmann::json root, std::string name) : m_root(std::move(root)), m_name(std::move(name)) {}

// Defined here because deleting m_plan needs the complete PrefabPlan, which the header only
// declares.
Prefab::~Prefab() = default;

bool ObjectReader::ParseJson(std::string_view text, std::string_view fileName, nlohmann::json& out) {
    std::string error;
    if (ParseJsonText(text, out, error)) return true;
    s_log.Error("{}: {}", fileName, error);
    return false;
}

std::unique_ptr<Prefab> Prefab::Parse(std::string_view text, std::string name) {
    nlohmann::json root;
    if (!ObjectReader::ParseJson(text, name, root)) return nullptr;
    // Valid JSON need not be an object: the text [1, 2] parses but is turned down here.
    if (!root.is_object()) {
        s_log.Error("{}: expected one object at the top", name);
        return nullptr;
    }
    // Plain new, since make_unique cannot reach the private constructor.
    return std::unique_ptr<Prefab>(new Prefab(std::move(root), std::move(name)));
}

// "file: /roots/3" for a place in a file; a tree kept inside another file (a HUD's item
// template) is named by its own place there, "file: /roots/0/.../template", and goes on from it.
ObjectReader::ObjectReader(Engine& engine, std::string fileName)
    : m_engine(engine),
      m_fileName(std::move(fileName)),
      m_placePrefix(m_fileName.find(": /") != std::string::npos ? m_fileName : m_fileName + ": ") {}

std::string ObjectReader::PlaceOf(std::string_view path) const {
    std::string place;
    place.reserve(m_placePrefix.size() + path.size());
    place += m_placePrefix;
    place += path;
    return place;
}

GameObject* ObjectReader::Build(const nlohmann::json& node, Scene& scene, GameObject* parent,
                                const std::string& where) {
    // Every object and component of a level has a place; growing one buffer in place costs
    // far less than a string of its own for each.
    std::string path;
    path.reserve(where.size() + 64);
    path += where;
    return BuildAt(node, scene, parent, path);
}

GameObject* ObjectReader::Instantiate(const Prefab& prefab, Scene& scene, GameObject* parent) {
    // The recorded layer is an index looked up in one engine's table, so a plan serves only the
    // engine it was made with.
    if (prefab.m_plan && prefab.m_plan->engine == &m_engine)
        return BuildFromPlan(prefab.m_plan->root, scene, parent);
    // Reached when the first reading was faulty, or when the plan belongs to another engine. The
    // tree is read in full and nothing is recorded.
    if (prefab.m_planTried) return Build(prefab.Root(), scene, parent, "");
    // Set before building, so that a component instantiating this same prefab from its Read takes
    // the plain route above instead of starting a second recording.
    prefab.m_planTried = true;
    auto plan = std::make_unique<PrefabPlan>();
    plan->engine = &m_engine;
    // Builds that do not record can also clear this flag, so it has to be raised again before each
    // recording.
    m_planClean = true;
    std::string path;
    path.reserve(64);
    GameObject* object = BuildAt(prefab.Root(), scene, parent, path, &plan->root);
    // A fault costs only the plan: the object built so far is still returned.
    if (object && m_planClean) prefab.m_plan = std::move(plan);
    return object;
}

GameObject* ObjectReader::BuildFromPlan(const PrefabPlanNode& plan, Scene& scene, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(m_engine, scene, std::string(plan.name));
    GameObject* object = owned.get();
    // Marked before adoption, so the object is never in the tree without the mark. BuildAt does
    // the same.
    object->m_constructing = true;
    if (parent) {
        parent->AdoptChild(std::move(owned));
    } else {
        scene.AdoptRoot(std::move(owned));
    }
    if (plan.hasTag) object->SetTag(plan.tag);
    if (plan.layer >= 0) object->SetLayer(plan.layer);
    object->m_activeSelf = plan.active;
    Transform& t = object->GetTransform();
    if (plan.hasPosition) t.SetLocalPosition(plan.position);
    if (plan.hasRotation) t.SetLocalRotation(plan.rotation);
    if (plan.hasScale) t.SetLocalScale(plan.scale);
    for (const PrefabPlanNode::Part& part : plan.components) {
        // Each component still reads its own fields: what it makes of them is its business.
        const Fields cf(*part.node, part.place);
        // Both values come from the plan; ignoring the keys keeps them from counting as keys no
        // one reads.
        cf.Ignore("type");
        cf.Ignore("enabled");
        Component* component = m_engine.Factory().Create(part.type, *object);
        if (!component) {
            s_log.Error("{}: unknown component type '{}'", cf.Where(), part.type);
            continue;
        }
        // Set before Read, as in BuildAt, so the component's Read sees the same state on both
        // routes.
        component->m_enabled = part.enabled;
        component->Read(cf);
    }
    for (const PrefabPlanNode& child : plan.children)
        BuildFromPlan(child, scene, object);
    return object;
}

// Returns null only when the node is not an object; any other problem is logged and the build goes
// on with the rest. Each generation of children adds two levels of JSON nesting, an array and an
// object, so text that passed ParseJson, with its limit of 256, recurses through at most 128
// generations.
GameObject* ObjectReader::BuildAt(const nlohmann::json& node, Scene& scene, GameObject* parent,
                                  std::string& path, PrefabPlanNode* record) {
    if (!node.is_object()) {
        s_log.Error("{}: expected an object", PlaceOf(path));
        m_planClean = false;
        return nullptr;
    }
    const Fields fields(node, PlaceOf(path));
    // While recording, a key that is there but was not read has been reported (a wrong type),
    // and so will be any key no one reads.
    const auto read = [&](bool got, const char* key) {
        // A missing key is no fault, but one that is present and unread is: "name": 5 drops the
        // plan, no "name" at all keeps it.
        if (record && !got && node.contains(key)) m_planClean = false;
        return got;
    };
    if (record) {
        // A key newly read below must be added here too, or every prefab using it loses its plan.
        static constexpr std::string_view kKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                                     "rotation", "scale", "components", "children"};
        for (const auto& [key, value] : node.items())
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) m_planClean = false;
    }
    std::string name = "GameObject";
    read(fields.Get("name", name), "name");
    // Copied before the name is moved into the object below.
    if (record) record->name = name;

    GameObject* object = nullptr;
    if (parent) {
        auto owned = std::make_unique<GameObject>(m_engine, scene, std::move(name));
        object = owned.get();
        object->m_constructing = true;
        parent->AdoptChild(std::move(owned));
    } else {
        auto owned = std::make_unique<GameObject>(m_engine, scene, std::move(name));
        object = owned.get();
        object->m_constructing = true;
        scene.AdoptRoot(std::move(owned));
    }

    std::string text;
    if (read(fields.Get("tag", text), "tag")) {
        object->SetTag(text);
        if (record) {
            record->hasTag = true;
            record->tag = text;
        }
    }
    if (read(fields.Get("layer", text), "layer")) {
        const int layer = m_engine.Layers().NameToLayer(text);
        if (layer < 0) {
            fields.Error("layer", "unknown layer '" + text + "'");
            m_planClean = false;
        } else {
            object->SetLayer(layer);
            if (record) record->layer = layer;
        }
    }
    bool active = true;
    read(fields.Get("active", active), "active");
    object->m_activeSelf = active;
    if (record) record->active = active;

    Transform& t = object->GetTransform();
    Vec3 v{0.0f};
    if (read(fields.Get("position", v), "position")) {
        t.SetLocalPosition(v);
        if (record) {
            record->hasPosition = true;
            record->position = v;
        }
    }
    Quat q = math::Identity();
    if (read(fields.GetRotation("rotation", q), "rotation")) {
        t.SetLocalRotation(q);
        if (record) {
            record->hasRotation = true;
            record->rotation = q;
        }
    }
    v = Vec3(1.0f);
    if (read(fields.Get("scale", v), "scale")) {
        t.SetLocalScale(v);
        if (record) {
            record->hasScale = true;
            record->scale = v;
        }
    }

    // Length of this object's own place. Each part cuts the buffer back to it before appending:
    // "/roots/3/components/0" shrinks to "/roots/3" and then becomes "/roots/3/components/1".
    const size_t mark = path.size();
    if (const nlohmann::json* it = fields.Find("components")) {
        if (!it->is_array()) {
            fields.Error("components", "expected an array");
            m_planClean = false;
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const auto& c = (*it)[i];
                path.resize(mark);
                AppendPart(path, "/components/", i);
                const Fields cf(c, PlaceOf(path));
                std::string type;
                // The object test comes first, so Get is not asked of a number or a string.
                if (!c.is_object() || !cf.Get("type", type)) {
                    s_log.Error("{}: a component needs a \"type\"", cf.Where());
                    m_planClean = false;
                    continue;
                }
                Component* component = m_engine.Factory().Create(type, *object);
                if (!component) {
                    s_log.Error("{}: unknown component type '{}'", cf.Where(), type);
                    m_planClean = false;
                    continue;
                }
                bool enabled = true;
                // The read helper does not fit here: it looks for the key in the object's node,
                // and this one is in the component's.
                if (!cf.Get("enabled", enabled) && record && c.contains("enabled")) m_planClean = false;
                component->m_enabled = enabled;
                if (record) record->components.push_back({type, enabled, &c, cf.Where()});
                // Problems found in the component's own fields need not clear m_planClean, because
                // Read runs again on every replay and can report them again.
                component->Read(cf);
            }
            path.resize(mark);
        }
    }
    if (const nlohmann::json* it = fields.Find("children")) {
        if (!it->is_array()) {
            fields.Error("children", "expected an array");
            m_planClean = false;
        } else {
            // Only saves moving the nodes as the list grows; a child's record pointer is not used
            // after its BuildAt returns.
            if (record) record->children.reserve(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                path.resize(mark);
                AppendPart(path, "/children/", i);
                PrefabPlanNode* childRecord = nullptr;
                // A child that turns out not to be an object leaves an empty record here, which is
                // harmless because BuildAt then clears m_planClean and the whole plan is dropped.
                if (record) childRecord = &record->children.emplace_back();
                // The result is not needed: the child is already adopted, and a null one does not
                // stop its siblings.
                BuildAt((*it)[i], scene, object, path, childRecord);
            }
            path.resize(mark);
        }
    }
    return object;
}

}  // namespace engine
