// The checkpoints of a level. This first version keeps the per-level lifecycle
// (Init, ClearAllCached) that the level loop drives; checkpoint rows register with it when the stages come.
#pragma once

#include "kiv/game/SingletonMono.h"

namespace KivSpace {

class CheckManager : public SingletonMono<CheckManager> {
public:
    CheckManager() { SetTickMask(kTickNone); }
    void Init() { ++m_initCount; }
    void ClearAllCached() override { ++m_clearCount; }
    int InitCount() const { return m_initCount; }
    int ClearCount() const { return m_clearCount; }

private:
    int m_initCount = 0;
    int m_clearCount = 0;
};

}  // namespace KivSpace
