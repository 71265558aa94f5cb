// The computer racers. Kinds 1 to 3 build their own machines; kind 4 runs kind 3's.
#pragma once

#include "kiv/racers/PlayerEntity.h"

namespace KivSpace {

class AIPlayerEntity : public PlayerEntity {
public:
    void RandomMove(engine::Vec3& target) override;
};

class AIPlayerEntity1 : public AIPlayerEntity {
public:
    void InitFsm() override;
};

class AIPlayerEntity2 : public AIPlayerEntity {
public:
    void InitFsm() override;
};

class AIPlayerEntity3 : public AIPlayerEntity {
public:
    void InitFsm() override;
};

class AIPlayerEntity4 : public AIPlayerEntity3 {};

}  // namespace KivSpace
