// The camera pose of one view port: yaw of the rig, pitch of the arm, the camera point's offset
// on the arm and two smoothing factors per physics step. The game settings asset holds one per
// view; a pose may also live in a settings file of its own.
//
// Fields: "portName" (label only) [""], "rotate" (degrees) [0], "evel" (degrees) [0],
// "offset" [0, 0, 0], "rotateT" [0.05], "offsetT" [0.05], "frameWidth" [0]: the width across
// the view at the target that stays in view on any screen shape (0: the offset as it is),
// "frameStage" [false]: frame the level's widest stage instead, once the level has told it. A factor is the
// share of the remaining gap closed per physics step: 0 never arrives and above 1 overshoots, so values
// outside (0, 1] are reported (and kept: tuning may want them).
#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace KivSpace {

struct CameraViewPortSettingSo {
    std::string portName;
    float rotate = 0.0f;  // degrees
    float evel = 0.0f;    // degrees
    engine::Vec3 offset{0.0f};
    float rotateT = 0.05f;
    float offsetT = 0.05f;
    float frameWidth = 0.0f;
    // Frame the level's widest stage instead of frameWidth once the level has told its stages.
    bool frameStage = false;

    // Reads a settings file of one pose; `fileName` names it in messages. False on unreadable
    // text or when the file is not an object.
    static bool Parse(std::string_view text, std::string_view fileName, CameraViewPortSettingSo& out);
};

// Reads the fields present in `j`; `where` names the file and place for messages.
bool ReadCameraViewPortSetting(const nlohmann::json& j, const std::string& where,
                               CameraViewPortSettingSo& out);

}  // namespace KivSpace
