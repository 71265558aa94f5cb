#include "kiv/camera/Camerafollow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "kiv/camera/CameraViewPortSettingSo.h"
#include "kiv/camera/ScreenFraming.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/game/GameSetting.h"

#include <algorithm>
#include <cmath>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Camera"};

// Normalised linear interpolation along the shorter arc: each step closes the same share of
// the gap, which is what makes the per-step factors read as "fraction of the way".
engine::Quat Nlerp(const engine::Quat& from, engine::Quat to, float t) {
    if (glm::dot(from, to) < 0.0f) to = -to;
    const engine::Quat mixed(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                             from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
    const float length = glm::length(mixed);
    return length > 0.0f ? mixed / length : to;
}

engine::GameObject* FirstChild(const engine::GameObject* parent) {
    return parent && parent->ChildCount() > 0 ? parent->GetChild(0) : nullptr;
}
}  // namespace

void Camerafollow::Awake() {
    engine::GameObject* armObject = FirstChild(&GetGameObject());
    engine::GameObject* pointObject = FirstChild(armObject);
    arm = engine::Handle<engine::GameObject>(armObject);
    cameraPoint = engine::Handle<engine::GameObject>(pointObject);
    m_camera = engine::Handle<engine::Camera>(
        pointObject ? pointObject->GetComponentInChildren<engine::Camera>(true) : nullptr);
    if (!armObject || !pointObject)
        s_log.Error(
            "The camera rig '{}' needs an arm (its first child) holding a camera point (the "
            "arm's first child).",
            GetGameObject().Name());
}

void Camerafollow::Read(const engine::Fields& fields) {
    fields.Get("m_DebugViewPort", m_DebugViewPort);
    ReadViewPort(fields, "m_Viewport", m_Viewport);
}

void Camerafollow::SetTarget(engine::Transform* target) {
    Target = engine::Handle<engine::GameObject>(target ? &target->GetGameObject() : nullptr);
}

void Camerafollow::SetViewPort(ViewPort port) {
    m_Viewport = port;
    ChangeViewPort();
}

void Camerafollow::ChangeViewPort() {
    // Asking again for the applied port keeps whatever pose is set, a custom one included.
    if (m_Viewport == m_CahcedPort) return;
    const GameSetting* setting = GameSetting::Instance();
    if (!setting) {
        if (!m_warnedNoSetting)
            s_log.Warn("No GameSetting in the scene; the camera can not take the view {}.",
                       ToString(m_Viewport));
        m_warnedNoSetting = true;
        return;
    }
    m_CahcedPort = m_Viewport;
    const CameraViewPortSettingSo& s = setting->CameraSetting(m_Viewport);
    m_frameWidth = s.frameWidth;
    m_frameStage = s.frameStage;
    CustomView(s.offset, s.rotate, s.evel, s.rotateT, s.offsetT);
    s_log.Debug("view {} ('{}')", ToString(m_Viewport), s.portName);
}

void Camerafollow::CustomView(const engine::Vec3& pos, float y, float x, float lerpR, float LerpP) {
    rotateLerpT = lerpR;
    LocalPosLerpT = LerpP;
    targetHRotateEuler.y = y;
    targetVRotateEuler.x = x;
    targetPointPos = pos;
    scaleTargetPointPos = pos * _cameraScale;
}

void Camerafollow::SetCameraDistance(float radio) {
    _cameraScale = radio;
    scaleTargetPointPos = targetPointPos * radio;
}

void Camerafollow::SetCameraDistance(int playerRenderLevelId, int playerLevel) {
    SetCameraDistance(EntityDataFactory::GetCameraScale(playerRenderLevelId, playerLevel));
}

float Camerafollow::ScreenFit() const {
    const engine::Camera* camera = m_camera.Get();
    if (!camera) return 1.0f;
    // From the unscaled pose, so that the zoom by level still moves the camera out on top.
    return FrameDistanceScale(targetPointPos, camera->Fov(), camera->Aspect(), FrameWidth());
}

engine::Vec3 Camerafollow::FramedTargetPosition(const engine::Vec3& target) const {
    const engine::Camera* camera = m_camera.Get();
    if (!camera || FrameWidth() <= 0.0f || m_StageCentres.empty()) return target;
    // The stage whose centre is nearest along the track.
    const engine::Vec3 forward = engine::math::EulerToQuat(targetHRotateEuler) * engine::Vec3(0, 0, 1);
    const engine::Vec3 right = engine::math::EulerToQuat(targetHRotateEuler) * engine::Vec3(1, 0, 0);
    const engine::Vec3* nearest = nullptr;
    float best = 0.0f;
    for (const engine::Vec3& c : m_StageCentres) {
        const float along = std::abs(glm::dot(c - target, forward));
        if (!nearest || along < best) nearest = &c, best = along;
    }
    // Half the width seen across the view at the target, beyond half the stage's width, is how
    // far the view may stand off the centre line.
    const float depth = -(scaleTargetPointPos.z * ScreenFit());
    const float halfSeen = depth * std::tan(glm::radians(camera->Fov()) * 0.5f) * camera->Aspect();
    const float slack = std::max(0.0f, halfSeen - FrameWidth() * 0.5f);
    const float lateral = glm::dot(target - *nearest, right);
    return target - right * (lateral - std::clamp(lateral, -slack, slack));
}

void Camerafollow::FixedUpdate(float) {
    Follow();
}

void Camerafollow::Follow() {
    if (m_DebugViewPort) ChangeViewPort();
    // The rig carries no collider and the game reads it only to place things on screen (the
    // level badges and screen followers): where nothing is drawn it need not move.
    if (!GetEngine().FramesDrawn()) return;
    const engine::GameObject* target = Target.Get();
    if (!target) return;
    engine::Transform& root = GetTransform();
    const engine::Vec3 rootPos = root.Position();
    root.SetPosition(rootPos +
                     (FramedTargetPosition(target->GetTransform().Position()) - rootPos) * LocalPosLerpT);
    // The yaw comes from the view port only; the target's heading never turns the rig.
    root.SetRotation(Nlerp(root.Rotation(), engine::math::EulerToQuat(targetHRotateEuler), rotateLerpT));
    if (engine::GameObject* a = arm.Get()) {
        engine::Transform& t = a->GetTransform();
        t.SetLocalRotation(
            Nlerp(t.LocalRotation(), engine::math::EulerToQuat(targetVRotateEuler), rotateLerpT));
    }
    if (engine::GameObject* p = cameraPoint.Get()) {
        engine::Transform& t = p->GetTransform();
        const engine::Vec3 local = t.LocalPosition();
        t.SetLocalPosition(local + (scaleTargetPointPos * ScreenFit() - local) * LocalPosLerpT);
    }
}

}  // namespace KivSpace
