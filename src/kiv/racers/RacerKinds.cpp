/*
 * Gives the racer classes their state machines through one shared template and picks random
 * targets for computer racers. The InitFsm overrides differ only in the machine type they name.
 * Build stores the new machine in the racer before entering idle, so entry code that reaches it
 * through PlayerFsm finds the new one.
 */
#include "engine/core/GameObject.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/AIPlayerEntity.h"
#include "kiv/racers/MyPlayerEntity.h"
#include "kiv/racers/PlayerMachines.h"

namespace KivSpace {

namespace {
template <typename Machine>
void Build(PlayerEntity& racer) {
    // The machine of an earlier show was shut down when the racer was hidden.
    racer.PlayerFsm = std::make_unique<Machine>(&racer);
    racer.PlayerFsm->ChangeState(PlayerState::PlayerIdle);
}
}  // namespace

void MyPlayerEntity::InitFsm() {
    Build<MyPlayerFsm>(*this);
}
void AIPlayerEntity1::InitFsm() {
    Build<AIPlayerFsm1>(*this);
}
void AIPlayerEntity2::InitFsm() {
    Build<AIPlayerFsm2>(*this);
}
void AIPlayerEntity3::InitFsm() {
    Build<AIPlayerFsm3>(*this);
}

// Each horizontal axis shifts by 5 to 10 units either way: x 20 with rx 6 and sx -1 gives 14.
void AIPlayerEntity::RandomMove(engine::Vec3& target) {
    const float rx = MathUtility::Random(5.0f, 10.0f);
    const float rz = MathUtility::Random(5.0f, 10.0f);
    const engine::Vec3 at = GetTransform().Position();
    const float sx = MathUtility::Random(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
    const float sz = MathUtility::Random(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
    target = engine::Vec3(at.x + sx * rx, 0.0f, at.z + sz * rz);
}

}  // namespace KivSpace
