/*
 * Each port keeps its default unless its own field reads successfully.
 */
#include "kiv/camera/ViewPortComponent.h"

namespace KivSpace {

void ViewPortComponent::Read(const engine::Fields& fields) {
    ReadViewPort(fields, "StartPort", StartPort);
    ReadViewPort(fields, "OverPort", OverPort);
}

}  // namespace KivSpace
