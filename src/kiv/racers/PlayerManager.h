// The racer registry. This first version keeps the per-level lifecycle the level loop drives;
// the racers register with it when they come.
#pragma once

#include "kiv/game/SingletonMono.h"

namespace KivSpace {

class PlayerManager : public SingletonMono<PlayerManager> {
public:
    PlayerManager() { SetTickMask(kTickNone); }
    void ClearAllCached() override { ++m_clearCount; }
    int ClearCount() const { return m_clearCount; }

private:
    int m_clearCount = 0;
};

}  // namespace KivSpace
