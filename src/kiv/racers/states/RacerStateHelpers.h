// Small pieces the racer states share: the racer's movement controller, its tuning keys, and the
// upright heading it keeps after a turn or a throw.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/navigation/CharacterMovement.h"
#include "framework/config/ConfigService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/racers/PlayerEntity.h"

#include <string_view>

namespace KivSpace::RacerStates {

inline engine::CharacterMovement* Agent(PlayerEntity& racer) {
    return racer.MoveAgent.Get();
}

inline void SetMaxWalkSpeed(PlayerEntity& racer, float speed) {
    if (engine::CharacterMovement* agent = Agent(racer)) agent->SetMaxWalkSpeed(speed);
}

// A tuning key of the config asset, read at the moment it is needed; `fallback` when the game
// runs without a config service (the service itself logs a missing key).
inline float ConfigFloat(std::string_view key, float fallback) {
    return GameEntry::Config ? GameEntry::Config->GetFloat(key, fallback) : fallback;
}

// Drops pitch and roll, keeping only the heading.
inline void KeepHeading(PlayerEntity& racer) {
    const engine::Vec3 e = racer.GetTransform().EulerAngles();
    racer.GetTransform().SetEulerAngles({0.0f, e.y, 0.0f});
}

inline engine::Vec3 Position(const PlayerEntity& racer) {
    return racer.GetTransform().Position();
}

}  // namespace KivSpace::RacerStates
