/*
 * Shows or hides a form through its game object's active state; SetVisible ignores forms that are
 * not open.
 */
#include "framework/ui/UIFormLogic.h"

#include "engine/core/GameObject.h"

namespace framework {

void UIFormLogic::SetVisible(bool visible) {
    if (!m_available || m_visible == visible) return;
    m_visible = visible;
    InternalSetVisible(visible);
}

void UIFormLogic::InternalSetVisible(bool visible) {
    GetGameObject().SetActive(visible);
}

}  // namespace framework
