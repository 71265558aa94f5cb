// Keeps a record of every level played (for --report and for tests): which Level row and shown
// level, the scene, the outcome and the game seconds from start to finish.
#pragma once

#include "framework/event/EventService.h"
#include "kiv/game/GameState.h"

#include <functional>
#include <string>
#include <vector>

namespace KivSpace {

struct LevelRecord {
    int logicLevelId = 0;
    int uiLevelId = 0;
    std::string scene;
    GameFinish outcome = GameFinish::None;
    double seconds = 0.0;
    int winnerType = -1;         // PlayerType of the racer that crossed the line
    int playerHighestLevel = 0;  // shown to the player as this + 1
    int foodsEaten = 0;
    int fightsWon = 0;
    int fightsLost = 0;
    // Over every racer of the level: doors taken by operation (add, reduce, ride, except),
    // checkpoint fights won and lost, brick walls smashed; and the player's own share.
    int doorsTaken[4] = {0, 0, 0, 0};
    int checkFightsWon = 0;
    int checkFightsLost = 0;
    int wallsSmashed = 0;
    int playerDoorsTaken = 0;
    int playerCheckFightsWon = 0;
    int playerWallsSmashed = 0;

    std::string ToJson() const;
};

class LevelRecorder {
public:
    LevelRecorder();
    ~LevelRecorder();
    LevelRecorder(const LevelRecorder&) = delete;
    LevelRecorder& operator=(const LevelRecorder&) = delete;

    const std::vector<LevelRecord>& Records() const { return m_records; }
    int UnloadedLevels() const { return m_unloaded; }
    std::function<void(const LevelRecord&)> onFinished;

private:
    framework::EventService::Token m_token = 0;
    uint64_t m_unloadToken = 0;
    LevelRecord m_current;
    double m_startedAt = 0.0;
    bool m_running = false;
    std::vector<LevelRecord> m_records;
    int m_unloaded = 0;
};

}  // namespace KivSpace
