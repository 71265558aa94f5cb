#include "kiv/camera/GameViewPortComponent.h"

#include "kiv/camera/Camerafollow.h"
#include "kiv/game/LevelReader.h"

namespace KivSpace {

void GameViewPortComponent::OnTriggerEnter(engine::Collider&) {
    LevelReader* reader = LevelReader::Instance();
    Camerafollow* follower = reader ? reader->CameraFollower.Get() : nullptr;
    if (!follower) return;
    // The custom view starts from the home pose (unless already custom); this volume's values
    // then replace it at once.
    follower->SetViewPort(ViewPort::CustomView);
    follower->CustomView(m_TargetPoint, m_RotationY, m_RotationX, m_RotationLerp, m_PositionLerp);
}

void GameViewPortComponent::Read(const engine::Fields& fields) {
    fields.Get("m_PositionLerp", m_PositionLerp);
    fields.Get("m_RotationLerp", m_RotationLerp);
    fields.Get("m_RotationX", m_RotationX);
    fields.Get("m_RotationY", m_RotationY);
    fields.Get("m_TargetPoint", m_TargetPoint);
}

}  // namespace KivSpace
