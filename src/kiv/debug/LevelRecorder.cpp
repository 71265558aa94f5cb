/*
 * Turns the analysis events of a level into one LevelRecord per finished level. A GameStart event
 * clears m_current and notes the level and the start time; the next event of another kind closes
 * the record, adds up the racers' stats, appends it to m_records and calls onFinished. m_running
 * ties the two halves together, so a finish counts only after a start, and only once. Level
 * unloads are counted separately by a second subscription, whether or not a record is open.
 */
#include "kiv/debug/LevelRecorder.h"

#include "engine/core/Engine.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/LevelGame.h"
#include "kiv/game/LevelSceneManager.h"
#include "kiv/game/UserComponent.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/services/AnalysisEvent.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace KivSpace {

// Seconds are rounded to hundredths by scaling, rounding and scaling back: 12.3456 becomes
// 1234.56, then 1235, then 12.35. The indices of doorsTaken must keep the order add, reduce, ride,
// except, because the keys are tied to them here.
std::string LevelRecord::ToJson() const {
    return nlohmann::json{{"logicLevelId", logicLevelId},
                          {"uiLevelId", uiLevelId},
                          {"scene", scene},
                          {"outcome", std::string(ToString(outcome))},
                          {"seconds", std::round(seconds * 100.0) / 100.0},
                          {"winnerType", winnerType},
                          {"playerHighestLevel", playerHighestLevel},
                          {"foodsEaten", foodsEaten},
                          {"fightsWon", fightsWon},
                          {"fightsLost", fightsLost},
                          {"doorsTaken",
                           {{"add", doorsTaken[0]},
                            {"reduce", doorsTaken[1]},
                            {"ride", doorsTaken[2]},
                            {"except", doorsTaken[3]}}},
                          {"checkFightsWon", checkFightsWon},
                          {"checkFightsLost", checkFightsLost},
                          {"wallsSmashed", wallsSmashed},
                          {"playerDoorsTaken", playerDoorsTaken},
                          {"playerCheckFightsWon", playerCheckFightsWon},
                          {"playerWallsSmashed", playerWallsSmashed}}
        .dump();
}

// Both callbacks capture this, so the recorder must stay at one address until the destructor
// removes them. Without an event service at construction no level is recorded, while unloads are
// still counted.
LevelRecorder::LevelRecorder() {
    if (GameEntry::Event) {
        m_token = GameEntry::Event->Subscribe<AnalysisEvent>([this](const void*, const AnalysisEvent& e) {
            const double now = GameEntry::Base ? GameEntry::Base->GetTime().time : 0.0;
            // A start that arrives while a record is still open replaces it, and the unfinished
            // level leaves no entry in m_records.
            if (e.analysisEnum == AnalysisEnum::GameStart) {
                m_current = LevelRecord{};
                m_current.logicLevelId = GameEntry::User ? GameEntry::User->GetCurLogicLevelId() : 0;
                m_current.uiLevelId = GameEntry::User ? GameEntry::User->GetUILevelId() : 0;
                // The scene stays empty when the current game is not a LevelGame.
                if (auto* level = dynamic_cast<LevelGame*>(Game::Instance()->CurrentGame.get()))
                    m_current.scene = level->curLevelName;
                m_startedAt = now;
                m_running = true;
                return;
            }
            if (!m_running) return;
            m_running = false;
            // Only GameSuccess gives Success; whatever other kind closes the record is stored as
            // Fail.
            m_current.outcome =
                e.analysisEnum == AnalysisEnum::GameSuccess ? GameFinish::Success : GameFinish::Fail;
            m_current.seconds = now - m_startedAt;
            // With no racer manager the record keeps its defaults: winnerType -1 and all counts 0.
            if (PlayerManager::HasInstance()) {
                const PlayerManager& racers = *PlayerManager::Instance();
                if (const PlayerEntity* winner = racers.Winner.Get(); winner && winner->Data)
                    m_current.winnerType = static_cast<int>(winner->Data->PlayerType);
                // The totals are read from the racers at the moment of the finish, so a racer
                // whose handle no longer resolves, or that has no Data, adds nothing.
                for (const auto& h : racers._playerEntitys) {
                    const PlayerEntity* p = h.Get();
                    if (!p || !p->Data) continue;
                    // If two racers took 2 and 3 add doors, doorsTaken[0] ends as 5.
                    for (int op = 0; op < 4; ++op)
                        m_current.doorsTaken[op] += p->stats.doorsTaken[op];
                    m_current.checkFightsWon += p->stats.checkFightsWon;
                    m_current.checkFightsLost += p->stats.checkFightsLost;
                    m_current.wallsSmashed += p->stats.wallsSmashed;
                    // From here on only the player's own racer counts; its doors of all four
                    // operations go into a single number.
                    if (p->Data->PlayerType != PlayerType::MyPlayer) continue;
                    for (int op = 0; op < 4; ++op)
                        m_current.playerDoorsTaken += p->stats.doorsTaken[op];
                    m_current.playerCheckFightsWon = p->stats.checkFightsWon;
                    m_current.playerWallsSmashed = p->stats.wallsSmashed;
                    m_current.playerHighestLevel = p->stats.highestLevel;
                    m_current.foodsEaten = p->stats.foodsEaten;
                    m_current.fightsWon = p->stats.fightsWon;
                    m_current.fightsLost = p->stats.fightsLost;
                }
            }
            // The record is stored before the callback runs, so Records() already includes it
            // there. The callback gets a reference into the vector, which a later push_back may
            // invalidate.
            m_records.push_back(m_current);
            if (onFinished) onFinished(m_records.back());
        });
    }
    m_unloadToken = LevelSceneManager::Instance()->OnLevelSceneUnLoad.Add(
        [this](const std::string&, const std::any&) { ++m_unloaded; });
}

// Both subscriptions hold this and must go before the recorder does. Either service may be gone
// already at shutdown, hence the checks.
LevelRecorder::~LevelRecorder() {
    if (GameEntry::Event) GameEntry::Event->Unsubscribe(AnalysisEvent::EventId(), m_token);
    if (LevelSceneManager::HasInstance())
        LevelSceneManager::Instance()->OnLevelSceneUnLoad.Remove(m_unloadToken);
}

}  // namespace KivSpace
