/*
 * Adds joystick steering and camera control to the common racer. Showing it points the camera at
 * it and registers three joystick listeners, which write MoveDir and MouseDown for the base
 * racer's logic to use; hiding it takes the listeners away.
 */
#include "kiv/racers/MyPlayerEntity.h"

#include "engine/core/Engine.h"
#include "engine/ui/Joystick.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/game/LevelReader.h"

namespace KivSpace {

namespace {
// Yields null when there is no level reader or it has no camera, so callers must test the result.
// Asking HasInstance first avoids calling Instance for a reader that does not exist.
Camerafollow* Follower() {
    LevelReader* reader = LevelReader::HasInstance() ? LevelReader::Instance() : nullptr;
    return reader ? reader->CameraFollower.Get() : nullptr;
}
}  // namespace

void MyPlayerEntity::OnShow(const std::any& userData) {
    PlayerEntity::OnShow(userData);
    if (Camerafollow* follower = Follower()) {
        follower->SetTarget(&GetTransform());
        follower->SetViewPort(ViewPort::HomeView);
    }
    RigisterJoystick();
}

void MyPlayerEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    PlayerEntity::OnUpdate(elapseSeconds, realElapseSeconds);
    const engine::Input& input = GetEngine().GetInput();
    if (input.GetKeyDown(engine::Key::A)) AddFoods(2);
    if (input.GetKeyDown(engine::Key::Z)) AddFoods(20);
    if (input.GetKeyDown(engine::Key::X)) ReduceFoods(20, false);
}

void MyPlayerEntity::OnHide(bool isShutdown, const std::any& userData) {
    PlayerEntity::OnHide(isShutdown, userData);
    UnRigisterJoystick();
}

// The base class calls this through the virtual when a new body or ring arrives and when a view
// port is entered or left, so the camera distance follows the level without a call of its own.
void MyPlayerEntity::RefreshPlayerRenderScale() {
    PlayerEntity::RefreshPlayerRenderScale();
    if (!Data) return;
    if (Camerafollow* follower = Follower())
        follower->SetCameraDistance(
            EntityDataFactory::GetCameraScale(Data->PlayerRenderLevelID, PlayerLevel));
}

void MyPlayerEntity::RigisterJoystick() {
    UnRigisterJoystick();  // a second show must not steer twice
    // The listeners hold a handle instead of this, and look the racer up at each event, so an
    // event that finds no racer is dropped.
    const engine::Handle<MyPlayerEntity> self(this);
    m_pressToken = engine::Joystick::OnPress.AddListener([self](engine::Vec2 dir) {
        if (MyPlayerEntity* racer = self.Get()) racer->JoystickDown(dir);
    });
    m_dragToken = engine::Joystick::OnDrag.AddListener([self](engine::Vec2 dir) {
        if (MyPlayerEntity* racer = self.Get()) racer->JoystickMove(dir);
    });
    m_releaseToken = engine::Joystick::OnRelease.AddListener([self](engine::Vec2 dir) {
        if (MyPlayerEntity* racer = self.Get()) racer->JoystickUp(dir);
    });
}

// Zero marks a listener that is not registered, which makes repeated calls harmless: the register
// call, OnHide and the destructor may each run this in turn.
void MyPlayerEntity::UnRigisterJoystick() {
    if (m_pressToken != 0) engine::Joystick::OnPress.RemoveListener(m_pressToken);
    if (m_dragToken != 0) engine::Joystick::OnDrag.RemoveListener(m_dragToken);
    if (m_releaseToken != 0) engine::Joystick::OnRelease.RemoveListener(m_releaseToken);
    m_pressToken = m_dragToken = m_releaseToken = 0;
}

// The direction is set before MouseDown, so whoever sees the press also finds where to go.
void MyPlayerEntity::JoystickDown(engine::Vec2 dir) {
    SetMoveDirXZ(dir);
    MouseDown = true;
}

void MyPlayerEntity::JoystickMove(engine::Vec2 dir) {
    SetMoveDirXZ(dir);
    // A finger still on the stick steers a racer that has just come back from a fall.
    if (glm::length(dir) > 1e-6f) MouseDown = true;
}

void MyPlayerEntity::JoystickUp(engine::Vec2) {}  // releasing keeps the racer running its way

// Only the ground plane is written; MoveDir.y is left alone. The overload taking a Vec2 passes the
// stick's y as z, so pushing up steers along the world's z axis.
void MyPlayerEntity::SetMoveDirXZ(float x, float z) {
    MoveDir.x = x;
    MoveDir.z = z;
}

}  // namespace KivSpace
