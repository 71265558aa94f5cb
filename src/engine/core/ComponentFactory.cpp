/*
 * Keeps a map from type name to creator function; Create looks the name up and lets the creator
 * add the component.
 */
#include "engine/core/ComponentFactory.h"

#include "engine/core/GameObject.h"

namespace engine {

void ComponentFactory::Register(std::string typeName, Creator creator) {
    // Registering a name again replaces its earlier creator.
    m_creators[std::move(typeName)] = std::move(creator);
}

bool ComponentFactory::Has(std::string_view typeName) const {
    return m_creators.find(std::string(typeName)) != m_creators.end();
}

Component* ComponentFactory::Create(std::string_view typeName, GameObject& object) const {
    auto it = m_creators.find(std::string(typeName));
    return it == m_creators.end() ? nullptr : it->second(object);
}

}  // namespace engine
