#include "kiv/racers/PlayerMachines.h"

namespace KivSpace {

MyPlayerFsm::MyPlayerFsm(PlayerEntity* owner) : PlayerFsm(owner) {}
AIPlayerFsm1::AIPlayerFsm1(PlayerEntity* owner) : PlayerFsm(owner) {}
AIPlayerFsm2::AIPlayerFsm2(PlayerEntity* owner) : PlayerFsm(owner) {}
AIPlayerFsm3::AIPlayerFsm3(PlayerEntity* owner) : PlayerFsm(owner) {}

}  // namespace KivSpace
