// Same seed, same race: two levels played by the auto-player are boiled down to one digest of
// where every racer was, what level it had and how each level ended. A change that moves the
// simulation, on purpose or not, changes the digest. When it is on purpose, the failure prints the
// new digest: put it in kGolden in the same commit and say why there.
#include "game/GameFixture.h"

#include "kiv/debug/AutoPlayer.h"
#include "kiv/debug/LevelRecorder.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The digest of seed 7, two levels (see the header comment for when and how to change it).
constexpr const char* kGolden = "a35e724f870b83c4";

constexpr uint64_t kSeed = 7;
constexpr int kLevels = 2;
constexpr int kSampleEvery = 25;  // physics steps between two samples of the racers

class Fnv1a {
public:
    void Add(int64_t value) {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= static_cast<uint64_t>(value >> (8 * i)) & 0xffu;
            m_hash *= 0x100000001b3ull;
        }
    }
    // Millimetres: fine enough to see any change of path, coarse enough to name it in a log.
    void AddMetres(float metres) { Add(static_cast<int64_t>(std::lround(metres * 1000.0f))); }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_hash));
        return text;
    }

private:
    uint64_t m_hash = 0xcbf29ce484222325ull;
};

class ReplayGolden : public KivTest::GameFixture {
protected:
    void SetUp() override {
        KivSpace::MathUtility::SetSeed(kSeed);
        Boot();
    }
};

TEST_F(ReplayGolden, TwoAutoPlayedLevelsGiveThePinnedDigest) {
    KivSpace::LevelRecorder recorder;
    engine->CreateObjectIn(engine->PersistentScene(), "AutoPlayer").AddComponent<KivSpace::AutoPlayer>();

    Fnv1a digest;
    const float step = engine->GetTime().fixedDeltaTime;
    const int limit = static_cast<int>(kLevels * 200.0f / step);  // no level lasts 200 s
    int frame = 0;
    for (; frame < limit && recorder.UnloadedLevels() < kLevels; ++frame) {
        engine->Frame(step);
        if (frame % kSampleEvery != 0 || !KivSpace::PlayerManager::HasInstance()) continue;
        for (const auto& handle : KivSpace::PlayerManager::Instance()->_playerEntitys) {
            const KivSpace::PlayerEntity* racer = handle.Get();
            if (!racer || !racer->Data) continue;
            const engine::Vec3 p = racer->CachedTransform().Position();
            digest.Add(frame);
            digest.Add(static_cast<int>(racer->Data->PlayerType));
            digest.AddMetres(p.x);
            digest.AddMetres(p.y);
            digest.AddMetres(p.z);
            digest.Add(racer->PlayerLevel);
            digest.Add(racer->GetCurTotalExp());
        }
    }
    ASSERT_GE(static_cast<int>(recorder.Records().size()), kLevels) << "the levels did not end in time";
    for (const KivSpace::LevelRecord& r : recorder.Records()) {
        digest.Add(r.logicLevelId);
        digest.Add(static_cast<int>(r.outcome));
        digest.Add(r.winnerType);
        digest.Add(std::lround(r.seconds * 1000.0));
    }
    EXPECT_EQ(digest.Hex(), kGolden) << "the seeded race changed (" << frame << " frames, "
                                     << recorder.Records().size() << " levels); if that is meant, put "
                                     << digest.Hex() << " in kGolden and say why in the commit";
}

}  // namespace
