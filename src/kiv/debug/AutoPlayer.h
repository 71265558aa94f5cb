// Plays the level loop as a player's finger would: taps the home form's start button once the
// level is loaded, steers the player's racer through the joystick's notifications (toward the
// nearest food it may take, away from stronger racers close by, and to the finish line once it
// leads the field or the foods run out), and taps the result form's button one second after
// that form opens. It presses buttons through their pointer handlers and steers only through
// the joystick's press and drag notifications, the same paths a finger takes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <limits>

namespace KivSpace {

class PlayerEntity;

class AutoPlayer : public engine::Component {
public:
    AutoPlayer() { SetTickMask(kTickUpdate); }
    // An idle player taps the buttons but never touches the stick: what a level does to a
    // racer nobody steers.
    explicit AutoPlayer(bool idle) : m_idle(idle) { SetTickMask(kTickUpdate); }
    void Update(float dt) override;

    static constexpr float ResultButtonDelay = 1.0f;
    // A stronger racer closer than this is avoided.
    static constexpr float DangerRadius = 5.0f;
    // Levels above every other racer before it makes for the finish line.
    static constexpr int LeadToFinish = 2;
    // Seconds into a level after which it makes for the line whatever its level: the computer
    // racers set out for it too.
    static constexpr float RaceAfter = 14.0f;

    // A helping door this near is taken even if a food is a little nearer.
    static constexpr float DoorReach = 12.0f;
    static constexpr float DoorDetour = 4.0f;
    // A harming door closer than this, ahead, is stepped around.
    static constexpr float DoorShyRadius = 4.0f;
    // Levels above a gate's need before it goes for the gate without being ready to race on.
    static constexpr int FightMargin = 0;

    // The direction the bot steers the player's racer now (x, z), for tests.
    engine::Vec2 Steering() const { return m_steer; }

private:
    // The nearest gate ahead of the racer: where it can pass (a beaten or own checkpoint) and
    // the guard or wall of the lowest need it could fight.
    struct Gate {
        bool found = false;
        bool open = false;
        engine::Vec2 openAt{0.0f};
        bool fightable = false;
        int need = std::numeric_limits<int>::max();
        engine::Vec2 fightAt{0.0f};
    };
    // `passed`: how far along the track the last gate behind the racer stands (lowest float
    // without one).
    Gate NextGate(const PlayerEntity& me, float& passed) const;
    void Steer(PlayerEntity& me);
    bool m_idle = false;
    int m_resultSerial = 0;
    double m_resultOpenedAt = 0.0;
    bool m_pressed = false;
    double m_startedAt = -1.0;
    engine::Vec2 m_steer{0.0f};
};

}  // namespace KivSpace
