// The camera pose of one view port: yaw of the rig, pitch of the arm, the camera point's offset
// on the arm and two smoothing factors per physics step.
#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace KivSpace {

struct CameraViewPortSettingSo {
    std::string portName;
    float rotate = 0.0f;  // degrees
    float evel = 0.0f;    // degrees
    engine::Vec3 offset{0.0f};
    float rotateT = 0.05f;
    float offsetT = 0.05f;
};

// Reads the fields present in `j`; `where` names the file and place for messages.
bool ReadCameraViewPortSetting(const nlohmann::json& j, const std::string& where,
                               CameraViewPortSettingSo& out);

}  // namespace KivSpace
