/*
 * Projects the followed entity's world position through the main camera into this element's own
 * rectangle and hangs the first child there. OnShow resolves the target id to an object once, and
 * OnUpdate then works from the stored handles. Whenever a link in that chain is missing, the child
 * simply keeps its last position.
 */
#include "kiv/racers/PlayerUIEntity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIConversions.h"
#include "framework/entity/EntityService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/ui/HUDComponent.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"PlayerUI"};
}

void PlayerUIEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    Data = std::dynamic_pointer_cast<PlayerUIEntityData>(m_EntityData);
    // The lookup happens once per show, so the followed entity has to exist by then; one that
    // appears later is not picked up until the next show.
    framework::EntityLogic* target =
        Data && GameEntry::Entity ? GameEntry::Entity->GetEntity(Data->TargetRenderId) : nullptr;
    UITarget = engine::Handle<engine::GameObject>(target ? &target->GetGameObject() : nullptr);
    if (!target)
        s_log.Error("The screen follower {} has no entity {} to follow.", Id(),
                    Data ? Data->TargetRenderId : 0);
    ScreenRect = engine::Handle<engine::RectTransform>(GetGameObject().GetComponent<engine::RectTransform>());
}

void PlayerUIEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    const engine::GameObject* target = UITarget.Get();
    engine::RectTransform* rect = ScreenRect.Get();
    if (!target || !rect || GetGameObject().ChildCount() == 0) return;
    // The world is seen through the main camera; the UI camera only stands for the canvases.
    const engine::Camera* camera = HUDMainCamera();
    if (!camera) return;
    const engine::Vec3 screen = camera->WorldToScreenPoint(target->GetTransform().Position());
    // A perspective divide by a negative depth would mirror the point onto the screen, so the
    // child is left alone.
    if (screen.z <= 0.0f) return;  // behind the camera
    engine::Vec2 local;
    if (!engine::ScreenPointToLocalPointInRectangle(*rect, engine::Vec2(screen), local)) return;
    if (auto* child = GetGameObject().GetChild(0)->GetComponent<engine::RectTransform>())
        child->SetAnchoredPosition(local);
}

}  // namespace KivSpace
