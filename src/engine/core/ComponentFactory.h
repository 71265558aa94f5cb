// Makes components by their type name, for the scene and prefab readers. Each layer registers
// the components it defines (the engine its own, the game its own) on the engine's factory.
#pragma once

#include "engine/core/GameObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Component;
class GameObject;

class ComponentFactory {
public:
    using Creator = std::function<Component*(GameObject&)>;

    template <typename T>
    void Register(std::string typeName) {
        Register(std::move(typeName),
                 [](GameObject& object) -> Component* { return object.AddComponent<T>(); });
    }
    void Register(std::string typeName, Creator creator);
    bool Has(std::string_view typeName) const;
    // Adds a component of that type to `object`; null when the type is unknown.
    Component* Create(std::string_view typeName, GameObject& object) const;

private:
    std::unordered_map<std::string, Creator> m_creators;
};

}  // namespace engine
