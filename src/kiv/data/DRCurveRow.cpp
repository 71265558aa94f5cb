/*
 * Logs failed curve lookups outside the template, so the header needs no logger.
 */
#include "kiv/data/DRCurveRow.h"

#include "engine/core/Log.h"

namespace KivSpace::curve_detail {

void LogInvalid(const char* what, const char* kind, int value) {
    static const engine::Logger s_log{"DataRow"};
    s_log.Error("{} with invalid {} '{}'.", what, kind, value);
}

}  // namespace KivSpace::curve_detail
