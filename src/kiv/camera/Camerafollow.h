// The camera rig on the object tagged "CameraRoot": follows a target and takes the pose of a
// view port. This first version records the requested view and applies its pose at once; the
// smoothed follow comes with the racers.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kiv/camera/ViewPort.h"

namespace KivSpace {

class Camerafollow : public engine::Component {
public:
    Camerafollow() { SetTickMask(kTickNone); }

    engine::Handle<engine::GameObject> Target;
    ViewPort m_Viewport = ViewPort::None;
    ViewPort m_CahcedPort = ViewPort::None;
    float _cameraScale = 1.0f;

    void SetView(ViewPort viewPort);
    ViewPort CurrentView() const { return m_Viewport; }
};

}  // namespace KivSpace
