// The camera rig on the object tagged "CameraRoot": root (yaw, follows the target) -> arm (pitch)
// -> camera point (offset, scaled by the zoom), with the camera hanging under the camera point.
// A view port names the pose; the rig glides toward it once per physics step, each factor
// closing that share of the remaining gap.
//
// File fields: "m_DebugViewPort" (bool) [false], "m_Viewport" (a view port name or value)
// [None]: with the debug flag set, the port is applied at the first physics step.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kiv/camera/ViewPort.h"

#include <vector>

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace KivSpace {

class Camerafollow : public engine::Component {
public:
    Camerafollow() { SetTickMask(kTickFixedUpdate); }

    // Re-apply m_Viewport on every physics step (for tuning while the game runs).
    bool m_DebugViewPort = false;
    // What the rig follows, by its object; none holds the rig still.
    engine::Handle<engine::GameObject> Target;
    ViewPort m_Viewport = ViewPort::None;
    ViewPort m_CahcedPort = ViewPort::None;
    engine::Vec3 targetHRotateEuler{0.0f};  // degrees; only y is set
    engine::Vec3 targetVRotateEuler{0.0f};  // degrees; only x is set
    engine::Vec3 targetPointPos{0.0f};
    engine::Vec3 scaleTargetPointPos{0.0f};
    float rotateLerpT = 0.1f;
    float LocalPosLerpT = 0.1f;
    // The root's first child and its first child, by their objects.
    engine::Handle<engine::GameObject> arm;
    engine::Handle<engine::GameObject> cameraPoint;
    float _cameraScale = 1.0f;
    // The width across the view at the target that every screen shape keeps in view (from the
    // view port's setting; 0 frames nothing), and the camera under the camera point.
    float m_frameWidth = 0.0f;
    bool m_frameStage = false;  // the view frames the widest stage when there is one
    float m_stageWidth = 0.0f;
    engine::Handle<engine::Camera> m_camera;
    // Points on the centre lines of the level's stages (the stage markers). With them, the rig
    // stays beside its target only as far as the stage's whole width stays in view.
    std::vector<engine::Vec3> m_StageCentres;

    void Awake() override;
    void FixedUpdate(float dt) override;
    void Read(const engine::Fields& fields) override;

    void SetTarget(engine::Transform* target);
    void SetViewPort(ViewPort port);
    void ChangeViewPort();
    void CustomView(const engine::Vec3& pos, float y, float x, float lerpR, float LerpP);
    void SetCameraDistance(float radio);
    // The zoom of a racer: the CameraScale row `playerRenderLevelId`, column `playerLevel`.
    void SetCameraDistance(int playerRenderLevelId, int playerLevel);
    // How far the camera stands out beyond the pose's offset for the screen's shape (at least 1):
    // the camera point glides toward scaleTargetPointPos times this.
    float ScreenFit() const;
    // The level's stages: points on their centre lines, and the width of the widest one (0 when
    // unknown), which the views that frame the stage keep in view.
    void SetStages(std::vector<engine::Vec3> centres, float widestStage) {
        m_StageCentres = std::move(centres);
        m_stageWidth = widestStage;
    }
    // The width across the view at the target that stays in view (0: none).
    float FrameWidth() const { return m_frameStage && m_stageWidth > 0.0f ? m_stageWidth : m_frameWidth; }
    // Where the rig's root heads for when following `target`: the target, moved across the view
    // toward the nearest stage centre line as far as the stage's width needs.
    engine::Vec3 FramedTargetPosition(const engine::Vec3& target) const;

private:
    // One smoothing step; FixedUpdate runs it every physics step.
    void Follow();

    bool m_warnedNoSetting = false;  // the debug flag would repeat the warning every step
};

}  // namespace KivSpace
