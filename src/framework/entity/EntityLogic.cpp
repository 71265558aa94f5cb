/*
 * Passes an entity's name and visibility on to its game object.
 */
#include "framework/entity/EntityLogic.h"

#include "engine/core/GameObject.h"

namespace framework {

const std::string& EntityLogic::Name() const {
    return GetGameObject().Name();
}

void EntityLogic::SetName(std::string name) {
    GetGameObject().SetName(std::move(name));
}

void EntityLogic::SetVisible(bool visible) {
    if (!m_available || m_visible == visible) return;
    // Set before the virtual call, so an override already sees the new state through Visible().
    m_visible = visible;
    InternalSetVisible(visible);
}

void EntityLogic::InternalSetVisible(bool visible) {
    GetGameObject().SetActive(visible);
}

}  // namespace framework
