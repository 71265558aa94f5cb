/*
 * Reads a stage marker's stage from its scene fields, accepting only the listed values.
 */
#include "kiv/game/StageIndexComponent.h"

#include "engine/core/Fields.h"

namespace KivSpace {

void StageIndexComponent::Read(const engine::Fields& fields) {
    int stage = static_cast<int>(StageIndex);
    // Without a readable field the current stage stays, Stage1 on a new component.
    if (!fields.Get("StageIndex", stage)) return;
    switch (stage) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
            StageIndex = static_cast<KivSpace::StageIndex>(stage);
            break;
        default:
            fields.Error("StageIndex", "expected one of 1, 2, 4, 8, 16");
    }
}

}  // namespace KivSpace
