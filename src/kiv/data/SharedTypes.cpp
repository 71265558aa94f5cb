/*
 * Maps racer states to fixed names, for uses such as the log line in AutoPlayer.
 */
#include "kiv/data/SharedTypes.h"

namespace KivSpace {

// The views point at string literals, so they stay valid for the whole run.
std::string_view ToString(PlayerState state) {
    switch (state) {
        case PlayerState::PlayerIdle:
            return "PlayerIdle";
        case PlayerState::PlayerRun:
            return "PlayerRun";
        case PlayerState::PlayerSuccess:
            return "PlayerSuccess";
        case PlayerState::PlayerFail:
            return "PlayerFail";
        case PlayerState::PlayerCheck:
            return "PlayerCheck";
        case PlayerState::PlayerFindFoods:
            return "PlayerFindFoods";
        case PlayerState::PlayerEscap:
            return "PlayerEscap";
        case PlayerState::PlayerPursuit:
            return "PlayerPursuit";
        case PlayerState::PlayerAttrack:
            return "PlayerAttrack";
        case PlayerState::PlayerBeAttrack:
            return "PlayerBeAttrack";
        case PlayerState::PlayerCheckFight:
            return "PlayerCheckFight";
    }
    // Reached when the value matches no enumerator, such as a cast from 11. A new state needs its
    // own case above, or it prints as "?".
    return "?";
}

}  // namespace KivSpace
