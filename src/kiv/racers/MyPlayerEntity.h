// The player's own racer: steered by the on-screen joystick; its level sets the camera's zoom.
#pragma once

#include "kiv/racers/PlayerEntity.h"

namespace KivSpace {

class MyPlayerEntity : public PlayerEntity {
public:
    void InitFsm() override;
};

}  // namespace KivSpace
