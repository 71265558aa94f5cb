// The racer kinds' machines: each registers the states its racers can enter.
#pragma once

#include "kiv/racers/PlayerFsm.h"

namespace KivSpace {

class MyPlayerFsm : public PlayerFsm {
public:
    explicit MyPlayerFsm(PlayerEntity* owner);
};

class AIPlayerFsm1 : public PlayerFsm {
public:
    explicit AIPlayerFsm1(PlayerEntity* owner);
};

class AIPlayerFsm2 : public PlayerFsm {
public:
    explicit AIPlayerFsm2(PlayerEntity* owner);
};

class AIPlayerFsm3 : public PlayerFsm {
public:
    explicit AIPlayerFsm3(PlayerEntity* owner);
};

}  // namespace KivSpace
