// Fired after every save of the user record (no payload).
#pragma once

#include "framework/event/GameEventArgs.h"

namespace KivSpace {

class UserDataChangedEvent : public framework::GameEvent<UserDataChangedEvent> {
public:
    void Clear() override {}
};

}  // namespace KivSpace
