// The fixed A/B play switches. They are set when the holder is created and never change.
#pragma once

#include "kiv/game/SingletonMono.h"

namespace KivSpace {

class ABTestHelper : public SingletonMono<ABTestHelper> {
public:
    ABTestHelper() { SetTickMask(kTickNone); }

    // Breaking a brick wall and getting up from a fall cost the racer its levels.
    bool ABTest_ReduceExp() const { return CachedReduceExpData; }
    // A checkpoint that changed owner shows a guard again.
    bool ABTest_BossRelive() const { return CachedBossReliveData; }

private:
    bool CachedReduceExpData = true;
    bool CachedBossReliveData = false;
};

}  // namespace KivSpace
