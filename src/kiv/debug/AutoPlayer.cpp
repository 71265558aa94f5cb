#include "kiv/debug/AutoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/ui/Joystick.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/DataManager.h"
#include "kiv/game/Game.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/ui/CommonButton.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/UIExtension.h"

#include <limits>

namespace KivSpace {

namespace {
void Tap(CommonButton* button) {
    if (!button || !button->IsActiveAndEnabled()) return;
    button->OnPointerEnter(true);
    button->OnPointerDown(true);
    button->OnPointerUp(true);
    button->OnPointerExit(true);
}

PlayerEntity* PlayersRacer() {
    if (!PlayerManager::HasInstance()) return nullptr;
    for (const auto& h : PlayerManager::Instance()->_playerEntitys)
        if (PlayerEntity* p = h.Get();
            p && p->Available() && p->Data && p->Data->PlayerType == PlayerType::MyPlayer)
            return p;
    return nullptr;
}

engine::Vec2 Flat(const engine::Vec3& v) {
    return {v.x, v.z};
}
}  // namespace

void AutoPlayer::Update(float) {
    if (!Game::HasInstance()) return;
    Game& game = *Game::Instance();
    if (game.State == GameState::Loaded) {
        m_pressed = false;
        if (auto* home = dynamic_cast<HomeForm*>(UIExtension::GetUIForm(UIFormId::HomeForm)))
            Tap(home->m_CommonBtn.Get());
        return;
    }
    if (game.State == GameState::Start) {
        if (m_startedAt < 0.0) m_startedAt = GetEngine().GetTime().time;
        if (PlayerEntity* me = PlayersRacer()) Steer(*me);
        return;
    }
    m_startedAt = -1.0;
    if (game.State != GameState::Finish) {
        m_resultSerial = 0;
        return;
    }
    UGuiForm* result = UIExtension::GetUIForm(UIFormId::SuccessForm);
    if (!result) result = UIExtension::GetUIForm(UIFormId::FailForm);
    if (!result) return;
    const double now = GetEngine().GetTime().time;
    if (result->SerialId() != m_resultSerial) {
        m_resultSerial = result->SerialId();
        m_resultOpenedAt = now;
        return;
    }
    if (now - m_resultOpenedAt < ResultButtonDelay) return;
    if (auto* success = dynamic_cast<SuccessForm*>(result)) Tap(success->m_SkipBtn.Get());
    if (auto* fail = dynamic_cast<FailForm*>(result)) Tap(fail->m_ReplayButton.Get());
    m_resultSerial = 0;
}

void AutoPlayer::Steer(PlayerEntity& me) {
    const engine::Vec2 at = Flat(me.GetTransform().Position());
    // The field: who is stronger and close, and how far ahead the player is.
    engine::Vec2 away{0.0f};
    int bestOther = -1;
    for (const auto& h : PlayerManager::Instance()->_playerEntitys) {
        const PlayerEntity* other = h.Get();
        if (!other || other == &me || !other->Available()) continue;
        bestOther = std::max(bestOther, other->PlayerLevel);
        const engine::Vec2 d = at - Flat(other->GetTransform().Position());
        const float distance = glm::length(d);
        if (other->PlayerLevel > me.PlayerLevel && distance < DangerRadius && distance > 1e-3f)
            away += d / (distance * distance);
    }

    // The nearest food it may take in its stage: its own row's or a public one.
    engine::Vec2 target{0.0f};
    bool haveTarget = false;
    float best = std::numeric_limits<float>::max();
    auto consider = [&](const FoodsLogic& spot) {
        if (spot.Empty) return;
        const engine::Vec2 p = Flat(spot.Position);
        const float d = glm::distance(p, at);
        if (d < best) {
            best = d;
            target = p;
            haveTarget = true;
        }
    };
    FoodsManager& foods = *FoodsManager::Instance();
    if (const FoodsManager::RowList* rows = foods.Rows(me.StageIndex))
        for (const auto& h : *rows)
            if (const FoodsRowComponent* row = h.Get(); row && me.Data && row->FoodType == me.Data->FoodType)
                for (const auto& spot : row->CachedFoodLogic)
                    consider(*spot);
    for (const auto& spot : foods.PublicFoods.CachedFoodLogic)
        consider(*spot);

    const engine::Transform* finish = DataManager::Instance()->FinishTransform();
    const bool late = GetEngine().GetTime().time - m_startedAt >= RaceAfter;
    const bool leads = me.PlayerLevel >= bestOther + LeadToFinish || late;
    if (finish && (leads || !haveTarget)) {
        // Through the stages toward the line: a stage without foods left is crossed too.
        target = Flat(finish->Position());
        haveTarget = true;
    }
    if (!haveTarget) return;
    engine::Vec2 dir = target - at;
    if (glm::length(dir) > 1e-3f) dir = glm::normalize(dir);
    if (glm::length(away) > 1e-3f) dir = glm::normalize(dir + glm::normalize(away) * 1.5f);
    m_steer = dir;
    if (GetEngine().GetTime().frameCount % 100 == 0) {
        static const engine::Logger log{"AutoPlayer"};
        const engine::Vec3 p = me.GetTransform().Position();
        log.Debug("at ({:.1f}, {:.1f}, {:.1f}) level {} state {} best other {} steering ({:.2f}, {:.2f}){}",
                  p.x, p.y, p.z, me.PlayerLevel, ToString(me.CurrentState()), bestOther, dir.x, dir.y,
                  leads ? " to the line" : "");
    }
    if (!m_pressed) {
        engine::Joystick::OnPress.Invoke(dir);
        m_pressed = true;
    }
    engine::Joystick::OnDrag.Invoke(dir);
}

}  // namespace KivSpace
