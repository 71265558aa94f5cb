#include "engine/core/Prefab.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <charconv>

namespace engine {

namespace {
const Logger s_log{"Asset"};

// Appends "/components/3" and the like.
void AppendPart(std::string& path, std::string_view part, size_t index) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    path += part;
    path.append(digits, end);
}
}  // namespace

bool ObjectReader::ParseJson(std::string_view text, std::string_view fileName, nlohmann::json& out) {
    std::string error;
    if (ParseJsonText(text, out, error)) return true;
    s_log.Error("{}: {}", fileName, error);
    return false;
}

std::unique_ptr<Prefab> Prefab::Parse(std::string_view text, std::string name) {
    nlohmann::json root;
    if (!ObjectReader::ParseJson(text, name, root)) return nullptr;
    if (!root.is_object()) {
        s_log.Error("{}: expected one object at the top", name);
        return nullptr;
    }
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

GameObject* ObjectReader::BuildAt(const nlohmann::json& node, Scene& scene, GameObject* parent,
                                  std::string& path) {
    if (!node.is_object()) {
        s_log.Error("{}: expected an object", PlaceOf(path));
        return nullptr;
    }
    const Fields fields(node, PlaceOf(path));
    std::string name = "GameObject";
    fields.Get("name", name);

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
    if (fields.Get("tag", text)) object->SetTag(text);
    if (fields.Get("layer", text)) {
        const int layer = m_engine.Layers().NameToLayer(text);
        if (layer < 0) {
            fields.Error("layer", "unknown layer '" + text + "'");
        } else {
            object->SetLayer(layer);
        }
    }
    bool active = true;
    fields.Get("active", active);
    object->m_activeSelf = active;

    Transform& t = object->GetTransform();
    Vec3 v{0.0f};
    if (fields.Get("position", v)) t.SetLocalPosition(v);
    Quat q = math::Identity();
    if (fields.GetRotation("rotation", q)) t.SetLocalRotation(q);
    v = Vec3(1.0f);
    if (fields.Get("scale", v)) t.SetLocalScale(v);

    const size_t mark = path.size();
    if (const nlohmann::json* it = fields.Find("components")) {
        if (!it->is_array()) {
            fields.Error("components", "expected an array");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const auto& c = (*it)[i];
                path.resize(mark);
                AppendPart(path, "/components/", i);
                const Fields cf(c, PlaceOf(path));
                std::string type;
                if (!c.is_object() || !cf.Get("type", type)) {
                    s_log.Error("{}: a component needs a \"type\"", cf.Where());
                    continue;
                }
                Component* component = m_engine.Factory().Create(type, *object);
                if (!component) {
                    s_log.Error("{}: unknown component type '{}'", cf.Where(), type);
                    continue;
                }
                bool enabled = true;
                cf.Get("enabled", enabled);
                component->m_enabled = enabled;
                component->Read(cf);
            }
            path.resize(mark);
        }
    }
    if (const nlohmann::json* it = fields.Find("children")) {
        if (!it->is_array()) {
            fields.Error("children", "expected an array");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                path.resize(mark);
                AppendPart(path, "/children/", i);
                BuildAt((*it)[i], scene, object, path);
            }
            path.resize(mark);
        }
    }
    return object;
}

}  // namespace engine
