#include "kiv/camera/Camerafollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "kiv/camera/CameraViewPortSettingSo.h"
#include "kiv/game/GameSetting.h"

#include <nlohmann/json.hpp>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Camera"};
}

std::string_view ToString(ViewPort port) {
    switch (port) {
        case ViewPort::None:
            return "None";
        case ViewPort::HomeView:
            return "HomeView";
        case ViewPort::GameView:
            return "GameView";
        case ViewPort::SuccessView:
            return "SuccessView";
        case ViewPort::FailView:
            return "FailView";
        case ViewPort::FightView:
            return "FightView";
        case ViewPort::CustomView:
            return "CustomView";
    }
    return "?";
}

bool ReadCameraViewPortSetting(const nlohmann::json& j, const std::string& where,
                               CameraViewPortSettingSo& out) {
    const engine::Fields f(j, where);
    if (!j.is_object()) {
        s_log.Error("{}: expected a camera setting object", where);
        return false;
    }
    f.Get("portName", out.portName);
    f.Get("rotate", out.rotate);
    f.Get("evel", out.evel);
    f.Get("offset", out.offset);
    f.Get("rotateT", out.rotateT);
    f.Get("offsetT", out.offsetT);
    return true;
}

void Camerafollow::SetView(ViewPort viewPort) {
    m_Viewport = viewPort;
    GameSetting* setting = GameSetting::Instance();
    if (!setting) return;
    const CameraViewPortSettingSo& pose = setting->CameraSetting(viewPort);
    m_CahcedPort = viewPort;
    // The rig: root (yaw) -> arm (pitch) -> camera point (offset scaled by the zoom).
    GetTransform().SetLocalEulerAngles({0.0f, pose.rotate, 0.0f});
    if (engine::Transform* arm = GetTransform().GetChild(0)) {
        arm->SetLocalEulerAngles({pose.evel, 0.0f, 0.0f});
        if (engine::Transform* point = arm->GetChild(0)) point->SetLocalPosition(pose.offset * _cameraScale);
    }
    s_log.Debug("view {} ('{}')", ToString(viewPort), pose.portName);
}

}  // namespace KivSpace
