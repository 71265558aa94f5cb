/*
 * Reads the colour and raycast flag that Image and Label share as graphics.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UIFieldNames.h"

namespace engine {

void Graphic::ReadGraphic(const Fields& fields) {
    ui_detail::GetColour(fields, "colour", "color", m_colour);
    fields.Get("raycastTarget", m_raycastTarget);
}

}  // namespace engine
