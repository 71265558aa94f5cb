// Turns a freshly loaded level scene into play: wakes its objects, finds its cameras and the
// stage markers whose food spots go to the racers.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/game/SingletonMono.h"

#include <string>
#include <vector>

namespace KivSpace {

class Camerafollow;
class FoodsStageIndex;

class LevelReader : public SingletonMono<LevelReader> {
public:
    LevelReader() { SetTickMask(kTickNone); }

    engine::Handle<Camerafollow> CameraFollower;
    engine::Handle<engine::GameObject> UICamera;

    void Read(const std::string& scenePath);
    // The active stage markers under "RootNode", depth first, found by the last Read.
    const std::vector<engine::Handle<FoodsStageIndex>>& StageMarkers() const { return m_stages; }
    void ClearAllCached() override;

    // Which racer (0-based) each of a stage's `spots` goes to. Each racer's share is cut into
    // `halving` runs: the first run holds B = (spots / racers) / halving spots and every later
    // one B + 1 (the counter restarts at 0), cycling through the racers.
    static std::vector<int> SpotOwners(int spots, int racers, int halving);

private:
    std::vector<engine::Handle<FoodsStageIndex>> m_stages;
};

}  // namespace KivSpace
