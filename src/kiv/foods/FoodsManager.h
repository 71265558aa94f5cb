// Where foods lie and who may take them. This first version keeps the per-level lifecycle
// (Init, ClearAllCached) that the level loop drives; the food rows and spots come with the foods.
#pragma once

#include "kiv/game/SingletonMono.h"

namespace KivSpace {

class FoodsManager : public SingletonMono<FoodsManager> {
public:
    FoodsManager() { SetTickMask(kTickNone); }
    void Init() { ++m_initCount; }
    void ClearAllCached() override { ++m_clearCount; }
    int InitCount() const { return m_initCount; }
    int ClearCount() const { return m_clearCount; }

private:
    int m_initCount = 0;
    int m_clearCount = 0;
};

}  // namespace KivSpace
