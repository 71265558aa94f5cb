// A camera zone: a trigger volume whose view port the player's racer asks the camera for while
// inside it, and another one when it leaves. The racer does the asking; the zone only answers.
//
// File fields: "StartPort" (a view port name or value) ["FightView"], "OverPort" ["GameView"].
#pragma once

#include "engine/core/Component.h"
#include "kiv/data/ContactInterfaces.h"

namespace KivSpace {

class ViewPortComponent : public engine::Component, public IViewPort {
public:
    ViewPortComponent() { SetTickMask(kTickNone); }

    ViewPort StartPort = ViewPort::FightView;
    ViewPort OverPort = ViewPort::GameView;

    ViewPort InViewPort() const override { return StartPort; }
    ViewPort OutViewPort() const override { return OverPort; }

    void Read(const engine::Fields& fields) override;
};

}  // namespace KivSpace
