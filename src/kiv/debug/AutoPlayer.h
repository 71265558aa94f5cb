// Plays the level loop as a player's taps would: taps the home form's start button once the
// level is loaded, and the result form's button one second after that form opens. It presses
// the buttons through their pointer handlers, the same path a finger takes.
#pragma once

#include "engine/core/Component.h"

namespace KivSpace {

class AutoPlayer : public engine::Component {
public:
    AutoPlayer() { SetTickMask(kTickUpdate); }
    void Update(float dt) override;

    static constexpr float ResultButtonDelay = 1.0f;

private:
    int m_resultSerial = 0;
    double m_resultOpenedAt = 0.0;
};

}  // namespace KivSpace
