/*
 * Turns the JSON of one camera pose into a CameraViewPortSettingSo. Parse takes a file's text and
 * passes the parsed value to ReadCameraViewPortSetting, which a caller holding a larger settings
 * document can also use directly. Unparsable text or a non-object returns false; an odd number is
 * only logged and reading goes on.
 */
#include "kiv/camera/CameraViewPortSettingSo.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

#include <nlohmann/json.hpp>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Camera"};

void CheckFactor(const engine::Fields& f, std::string_view key, float value) {
    // The range test is negated so that NaN, which fails both comparisons, is reported too.
    if (!(value > 0.0f && value <= 1.0f))
        s_log.Warn("{}: field '{}': smoothing factor {} is outside (0, 1]; the camera will {}", f.Where(),
                   key, value, value <= 0.0f ? "never reach its pose" : "overshoot its pose");
}
}  // namespace

bool ReadCameraViewPortSetting(const nlohmann::json& j, const std::string& where,
                               CameraViewPortSettingSo& out) {
    if (!j.is_object()) {
        s_log.Error("{}: expected a camera setting object", where);
        return false;
    }
    const engine::Fields f(j, where);
    f.Get("portName", out.portName);
    f.Get("rotate", out.rotate);
    f.Get("evel", out.evel);
    f.Get("offset", out.offset);
    if (f.Get("rotateT", out.rotateT)) CheckFactor(f, "rotateT", out.rotateT);
    if (f.Get("offsetT", out.offsetT)) CheckFactor(f, "offsetT", out.offsetT);
    // The sign is tested only when Get returns true: -2 is logged, then stored as 0, so only
    // frameStage can still frame the view.
    if (f.Get("frameWidth", out.frameWidth) && out.frameWidth < 0.0f) {
        s_log.Warn("{}: field 'frameWidth': {} is negative; the view is not framed", f.Where(),
                   out.frameWidth);
        out.frameWidth = 0.0f;
    }
    f.Get("frameStage", out.frameStage);
    return true;
}

bool CameraViewPortSettingSo::Parse(std::string_view text, std::string_view fileName,
                                    CameraViewPortSettingSo& out) {
    nlohmann::json j;
    if (!engine::ObjectReader::ParseJson(text, fileName, j)) return false;
    return ReadCameraViewPortSetting(j, std::string(fileName), out);
}

}  // namespace KivSpace
