/*
 * Runs one arithmetic door from being shown to being hidden. OnInit finds the label, OnShow takes
 * the door's data, fills the label and restarts the protection, and OnUpdate counts the time down
 * until the door hides itself. OnShow and OnHide also keep the static list of standing doors up to
 * date.
 */
#include "kiv/stage/DoorEntity.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "kiv/ui/UGuiForm.h"

namespace KivSpace {

std::string DoorEntity::LableOf(KivSpace::Caculate type, int count) {
    const std::string n = std::to_string(count);
    switch (type) {
        case Caculate::Add:
            return "+" + n;
        case Caculate::Reduce:
            return "-" + n;
        case Caculate::Ride:
            return "x" + n;
        case Caculate::Except:
            return "\xC3\xB7" + n;  // the division sign
    }
    return {};
}

void DoorEntity::OnInit(const std::any& userData) {
    Entity::OnInit(userData);
    engine::GameObject* node = UGuiForm::FindChild(GetGameObject(), "TextLable");
    LableText = engine::Handle<engine::TextMesh>(node ? node->GetComponent<engine::TextMesh>() : nullptr);
}

void DoorEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    Data = std::dynamic_pointer_cast<DoorEntityData>(m_EntityData);
    _protectTime = 1.0f;
    InitText();
    // The list is static and outlives the doors, so handles that have gone stale are dropped
    // before this one is added.
    std::erase_if(s_shown, [](const engine::Handle<DoorEntity>& h) { return !h.Get(); });
    s_shown.emplace_back(this);
}

void DoorEntity::InitText() {
    engine::TextMesh* label = LableText.Get();
    if (!label) return;
    label->SetText(Data ? LableOf(Data->CaculateType, Data->CaculateCount) : std::string{});
}

void DoorEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    _protectTime -= elapseSeconds;
    // Keep time starts running only once the protection is over: a KeepTime of 10 gives a door
    // that stands for about 11 seconds. A door without data is not timed out here.
    if (_protectTime > 0.0f || !Data) return;
    Data->KeepTime -= elapseSeconds;
    if (Data->KeepTime <= 0.0f) HideSelf();
}

void DoorEntity::OnHide(bool isShutdown, const std::any& userData) {
    Entity::OnHide(isShutdown, userData);
    std::erase_if(s_shown,
                  [this](const engine::Handle<DoorEntity>& h) { return !h.Get() || h.Get() == this; });
}

}  // namespace KivSpace
