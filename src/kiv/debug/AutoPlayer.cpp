#include "kiv/debug/AutoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/ui/Joystick.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/DataManager.h"
#include "kiv/game/Game.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/stage/BrickComponent.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/CheckManager.h"
#include "kiv/stage/CheckRowComponent.h"
#include "kiv/stage/DoorEntity.h"
#include "kiv/ui/CommonButton.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/UIExtension.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace KivSpace {

namespace {
// Sends a whole finger tap within one call, in the order enter, down, up, exit. A null or inactive
// button is ignored, so callers can pass a handle's result unchecked.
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

// The distance to one food that may be taken in a row in track order, found near `at` along the
// track; infinity if the row has none.
float NearbySpotDistance(const std::vector<std::shared_ptr<FoodsLogic>>& spots, const engine::Vec2& at,
                         float passedGate) {
    const auto near = std::partition_point(spots.begin(), spots.end(),
                                           [&](const auto& spot) { return spot->Position.z < at.y; });
    auto takeable = [&](const FoodsLogic& spot) { return !spot.Empty && spot.Position.z >= passedGate; };
    float d = std::numeric_limits<float>::infinity();
    for (auto it = near; it != spots.end(); ++it)
        if (takeable(**it)) {
            d = glm::distance(Flat((*it)->Position), at);
            break;
        }
    for (auto it = near; it != spots.begin();)
        if (--it; takeable(**it)) {
            d = std::min(d, glm::distance(Flat((*it)->Position), at));
            break;
        }
    return d;
}
}  // namespace

void AutoPlayer::Update(float) {
    if (!Game::HasInstance()) return;
    Game& game = *Game::Instance();
    if (game.State == GameState::Loaded) {
        // Makes the first steering of the coming level send a press before its drags.
        m_pressed = false;
        if (auto* home = dynamic_cast<HomeForm*>(UIExtension::GetUIForm(UIFormId::HomeForm)))
            Tap(home->m_CommonBtn.Get());
        return;
    }
    if (game.State == GameState::Start) {
        // A negative value means the level has not been timed yet, so the start is stamped once,
        // on the first running frame.
        if (m_startedAt < 0.0) m_startedAt = GetEngine().GetTime().time;
        if (PlayerEntity* me = PlayersRacer(); me && !m_idle) Steer(*me);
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
    // A serial not seen before restarts the delay, so a new result form does not inherit the
    // opening time of an earlier one. A form first seen at 20.0 is tapped on the first frame at or
    // after 21.0.
    if (result->SerialId() != m_resultSerial) {
        m_resultSerial = result->SerialId();
        m_resultOpenedAt = now;
        return;
    }
    if (now - m_resultOpenedAt < ResultButtonDelay) return;
    if (auto* success = dynamic_cast<SuccessForm*>(result)) Tap(success->m_SkipBtn.Get());
    if (auto* fail = dynamic_cast<FailForm*>(result)) Tap(fail->m_ReplayButton.Get());
    // Forgetting the serial makes a form that is still open count as newly opened, so a repeated
    // tap waits out the full delay again.
    m_resultSerial = 0;
}

AutoPlayer::Gate AutoPlayer::NextGate(const PlayerEntity& me, float& passed) const {
    Gate gate;
    passed = std::numeric_limits<float>::lowest();
    if (!CheckManager::HasInstance()) return gate;
    const engine::Vec2 at = Flat(me.GetTransform().Position());
    // One walk over the rows' last checkpoints finds both the last gate behind the racer and
    // the nearest ahead: the checkpoints and walls standing a little behind the racer or
    // further on, at the smallest distance along the track.
    float gateZ = std::numeric_limits<float>::max();
    auto ahead = [&](const engine::Vec3& p) { return p.z > at.y - 0.5f; };
    for (const auto& [stage, rows] : CheckManager::Instance()->RowComponents)
        for (const auto& h : rows)
            if (const CheckRowComponent* row = h.Get(); row && !row->CachedCheckNode.empty())
                if (const CheckComponent* last = row->CachedCheckNode.back().Get()) {
                    const engine::Vec3 p = last->GetTransform().Position();
                    if (p.z < at.y - 0.5f) passed = std::max(passed, p.z);
                    if (ahead(p)) gateZ = std::min(gateZ, p.z);
                }
    if (!me.Data) return gate;
    for (const auto& h : BrickComponent::Walls())
        if (const BrickComponent* wall = h.Get();
            wall && wall->GetGameObject().ActiveInHierarchy() && ahead(wall->GetTransform().Position()))
            gateZ = std::min(gateZ, wall->GetTransform().Position().z);
    if (gateZ == std::numeric_limits<float>::max()) return gate;
    gate.found = true;
    float openBest = std::numeric_limits<float>::max();
    float fightBest = std::numeric_limits<float>::max();
    auto consider = [&](const engine::Vec3& p, bool open, bool fightable, int need) {
        if (std::abs(p.z - gateZ) > 1.0f) return;
        const engine::Vec2 q = Flat(p);
        const float d = glm::distance(q, at);
        if (open && d < openBest) {
            openBest = d;
            gate.open = true;
            gate.openAt = q;
        }
        if (fightable && (need < gate.need || (need == gate.need && d < fightBest))) {
            fightBest = d;
            gate.fightable = true;
            gate.need = need;
            gate.fightAt = q;
        }
    };
    for (const auto& [stage, rows] : CheckManager::Instance()->RowComponents)
        for (const auto& h : rows) {
            const CheckRowComponent* row = h.Get();
            if (!row || row->CachedCheckNode.empty()) continue;
            const CheckComponent* next = row->GetCheckPointPos(me.Data->FoodType);
            const CheckComponent* at_ = next ? next : row->CachedCheckNode.back().Get();
            if (!at_) continue;
            const bool open = !next || !next->HasPlayerRender;
            consider(at_->GetTransform().Position(), open, !open, open ? 0 : next->CheckNeedLevel);
        }
    for (const auto& h : BrickComponent::Walls())
        if (const BrickComponent* wall = h.Get(); wall && wall->GetGameObject().ActiveInHierarchy())
            consider(wall->GetTransform().Position(), false, wall->CanFight(), wall->CheckNeedLevel);
    return gate;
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
    // Once through a gate it does not go back for the foods behind it.
    float passedGate = 0.0f;
    const Gate gate = NextGate(me, passedGate);
    auto consider = [&](const FoodsLogic& spot) {
        if (spot.Empty || spot.Position.z < passedGate) return;
        const engine::Vec2 p = Flat(spot.Position);
        const float d = glm::distance(p, at);
        if (d < best) {
            best = d;
            target = p;
            haveTarget = true;
        }
    };
    FoodsManager& foods = *FoodsManager::Instance();
    const FoodsManager::RowList* rows = foods.Rows(me.StageIndex);
    auto mine = [&](const FoodsRowComponent* row) {
        return row && me.Data && row->FoodType == me.Data->FoodType;
    };
    // Any food it may take bounds the nearest one: the spots of a row in track order that lie
    // further along the track than that cannot be the nearest, so only the stretch within the
    // bound is looked at, in the list's order (the first of equally near ones still wins). The
    // margin is wider than the rounding of a distance.
    float bound = std::numeric_limits<float>::infinity();
    if (rows)
        for (const auto& h : *rows)
            if (const FoodsRowComponent* row = h.Get(); mine(row) && row->SpotsAlongTrack())
                bound = std::min(bound, NearbySpotDistance(row->CachedFoodLogic, at, passedGate));
    const float reach = bound * 1.0001f;
    if (rows)
        for (const auto& h : *rows) {
            const FoodsRowComponent* row = h.Get();
            if (!mine(row)) continue;
            const auto& spots = row->CachedFoodLogic;
            if (!row->SpotsAlongTrack()) {
                for (const auto& spot : spots)
                    consider(*spot);
                continue;
            }
            auto first = std::partition_point(spots.begin(), spots.end(), [&](const auto& spot) {
                return spot->Position.z < passedGate || at.y - spot->Position.z > reach;
            });
            for (auto it = first; it != spots.end() && !((*it)->Position.z - at.y > reach); ++it)
                consider(**it);
        }
    for (const auto& spot : foods.PublicFoods.CachedFoodLogic)
        consider(*spot);

    // Doors: a helping one near enough is worth the detour; a harming one close ahead is avoided.
    engine::Vec2 shy{0.0f};
    for (const auto& h : DoorEntity::Shown()) {
        const DoorEntity* door = h.Get();
        if (!door || !door->Data) continue;
        const engine::Vec2 p = Flat(door->CachedTransform().Position());
        const float d = glm::distance(p, at);
        const int change = DoorLevelChange(door->CaculateType(), door->CaculateCount(), me.PlayerLevel);
        if (change > 0 && d < DoorReach && d < best + DoorDetour) {
            best = d - DoorDetour;
            target = p;
            haveTarget = true;
        } else if (change < 0 && d < DoorShyRadius && d > 1e-3f) {
            shy += (at - p) / (d * d);
        }
    }

    const bool late = GetEngine().GetTime().time - m_startedAt >= RaceAfter;
    const bool leads = me.PlayerLevel >= bestOther + LeadToFinish || late;
    const bool ready = leads || !haveTarget;
    bool throughGate = false;
    if (gate.found) {
        // A gate ahead: through an open gap when it is time to go on, into a guard or a wall
        // it is strong enough for, and otherwise it keeps growing on this side.
        const bool strong = gate.fightable && (me.PlayerLevel >= gate.need + FightMargin ||
                                               (ready && me.PlayerLevel >= gate.need));
        if ((gate.open && ready) || strong) {
            const engine::Vec2 gap = gate.open && ready ? gate.openAt : gate.fightAt;
            // Line up in front of the gap first, so as not to run into the fence beside it.
            const bool aligned = std::abs(at.x - gap.x) < 1.0f || at.y > gap.y - 1.0f;
            target = aligned ? gap + engine::Vec2(0.0f, 3.0f) : gap - engine::Vec2(0.0f, 2.5f);
            haveTarget = true;
            throughGate = true;
        }
    }
    const engine::Transform* finish = DataManager::Instance()->FinishTransform();
    // With nothing left to take and no gate it can pass, it walks on toward the line: between
    // two stages, or after a fall, the foods of the next stage lie that way.
    if (!throughGate && finish && (!haveTarget || (ready && !gate.found))) {
        // Through the stages toward the line: a stage without foods left is crossed too.
        target = Flat(finish->Position());
        haveTarget = true;
    }
    if (!haveTarget) return;
    engine::Vec2 dir = target - at;
    if (glm::length(dir) > 1e-3f) dir = glm::normalize(dir);
    if (glm::length(away) > 1e-3f) dir = glm::normalize(dir + glm::normalize(away) * 1.5f);
    if (glm::length(shy) > 1e-3f && glm::dot(dir, -shy) > 0.0f) {
        // Step aside from the harming door in the way, keeping the way forward.
        const engine::Vec2 side = glm::normalize(shy);
        dir = glm::normalize(dir + (side - glm::dot(side, dir) * dir) * 1.2f + side * 0.3f);
    }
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
