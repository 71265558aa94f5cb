/*
 * Loads the group's alpha and input switches from its fields, clamping alpha to 0..1 as SetAlpha
 * does.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {

void CanvasGroup::Read(const Fields& fields) {
    if (fields.Get("alpha", m_alpha)) m_alpha = math::Clamp01(m_alpha);
    fields.Get("interactable", m_interactable);
    fields.Get("blocksRaycasts", m_blocksRaycasts);
    fields.Get("ignoreParentGroups", m_ignoreParentGroups);
}

}  // namespace engine
