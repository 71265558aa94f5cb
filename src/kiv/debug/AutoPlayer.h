// Plays the level loop as a player's finger would: taps the home form's start button once the
// level is loaded, steers the player's racer through the joystick's notifications (toward the
// nearest food it may take, away from stronger racers close by, and to the finish line once it
// leads the field or the foods run out), and taps the result form's button one second after
// that form opens. It presses buttons through their pointer handlers and steers only through
// the joystick's press and drag notifications, the same paths a finger takes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace KivSpace {

class PlayerEntity;

class AutoPlayer : public engine::Component {
public:
    AutoPlayer() { SetTickMask(kTickUpdate); }
    void Update(float dt) override;

    static constexpr float ResultButtonDelay = 1.0f;
    // A stronger racer closer than this is avoided.
    static constexpr float DangerRadius = 5.0f;
    // Levels above every other racer before it makes for the finish line.
    static constexpr int LeadToFinish = 2;
    // Seconds into a level after which it makes for the line whatever its level: the computer
    // racers set out for it too.
    static constexpr float RaceAfter = 14.0f;

    // The direction the bot steers the player's racer now (x, z), for tests.
    engine::Vec2 Steering() const { return m_steer; }

private:
    void Steer(PlayerEntity& me);
    int m_resultSerial = 0;
    double m_resultOpenedAt = 0.0;
    bool m_pressed = false;
    double m_startedAt = -1.0;
    engine::Vec2 m_steer{0.0f};
};

}  // namespace KivSpace
