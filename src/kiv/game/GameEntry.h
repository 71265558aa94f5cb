// The game's registry: the framework's services (inherited) and the game's own components.
#pragma once

#include "framework/GameEntry.h"

namespace KivSpace {

class AdComponent;
class HUDComponent;
class NativeComponent;
class UserComponent;

class GameEntry : public framework::GameEntry {
public:
    static UserComponent* User;
    static HUDComponent* HUD;
    static AdComponent* AD;
    static NativeComponent* Native;
};

}  // namespace KivSpace
