// The player's own racer: steered by the on-screen joystick; its level sets the camera's zoom.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UIEvent.h"
#include "kiv/racers/PlayerEntity.h"

namespace KivSpace {

class MyPlayerEntity : public PlayerEntity {
public:
    ~MyPlayerEntity() override { UnRigisterJoystick(); }

    void OnShow(const std::any& userData) override;
    // Also the keyboard test keys: A adds 2 experience, Z adds 20, X takes 20 away.
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    // The body and ring scale, then the camera distance of the current level.
    void RefreshPlayerRenderScale() override;
    void InitFsm() override;

    // The joystick's notifications are shared by every stick on screen; a hidden racer is no
    // longer steered because it takes its listeners away.
    virtual void RigisterJoystick();
    virtual void UnRigisterJoystick();

    void JoystickDown(engine::Vec2 dir);
    void JoystickMove(engine::Vec2 dir);
    void JoystickUp(engine::Vec2 dir);
    void SetMoveDirXZ(float x, float z);
    void SetMoveDirXZ(engine::Vec2 xz) { SetMoveDirXZ(xz.x, xz.y); }

private:
    using JoystickToken = engine::UIEvent<engine::Vec2>::Token;
    JoystickToken m_pressToken = 0;
    JoystickToken m_dragToken = 0;
    JoystickToken m_releaseToken = 0;
};

}  // namespace KivSpace
