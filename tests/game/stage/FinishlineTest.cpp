/*
 * Runs the finish line in a bare engine with small scenes written as JSON. Loading a scene creates
 * the line, one frame lets it start and register with the `DataManager`, and `CollideFadeBack`
 * then plays a racer crossing. Live particle counts show whether the fireworks burst, and how
 * often. The other tests cover a line without a fireworks node and the unloading of the scene that
 * held it.
 */
#include "game/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleEffect.h"
#include "framework/Framework.h"
#include "kiv/data/ContactInterfaces.h"
#include "kiv/game/DataManager.h"
#include "kiv/game/GameApp.h"
#include "kiv/stage/FinshlineComponent.h"

namespace {

using KivSpace::DataManager;

// A framework (the DataManager is a scene singleton) and the game's component types.
class FinishLine : public ::testing::Test {
protected:
    std::filesystem::path dir = KivTest::FreshTempDir("finish");
    engine::Engine engine;
    std::unique_ptr<framework::Framework> fw;

    void SetUp() override {
        fw = std::make_unique<framework::Framework>(engine, framework::FrameworkOptions{dir, {}});
        // The scenes name their components as text, so the types must be in the factory before the
        // first `Load`.
        KivSpace::RegisterGameComponents(engine.Factory());
    }
    void TearDown() override {
        // The engine shuts down while the framework still exists, because the scene's components
        // use its singletons. The directory goes last, when nothing works in it any more.
        engine.Shutdown();
        fw.reset();
        std::filesystem::remove_all(dir);
    }
    // Wraps the given objects into a whole scene and returns the one called "Finish". Null means
    // the scene failed to load or holds no such object. The path is fixed, and the unloading test
    // finds the scene by it.
    engine::GameObject* Load(const std::string& roots) {
        if (!engine.LoadScene(R"({ "roots": [ )" + roots + " ] }", "Assets/GameMain/Scenes/Line.scene",
                              "Line.scene"))
            return nullptr;
        return engine.Find("Finish");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0f / 60.0f);
    }
};

TEST_F(FinishLine, TheLineRegistersAsItStartsWithItsFireworksOffUntilARacerCrosses) {
    engine::GameObject* line = Load(R"({ "name": "Finish", "position": [0, 0, 93],
        "components": [ { "type": "BoxCollider", "isTrigger": true }, { "type": "FinshlineComponent" } ],
        "children": [ { "name": "Fireworks", "components": [
            { "type": "ParticleEffect", "burstCount": 30, "lifetime": 2 },
            { "type": "ParticleEffect", "playOnAwake": false, "burstCount": 10, "lifetime": 2 } ] } ] })");
    ASSERT_NE(line, nullptr);
    engine::GameObject* fx = line->GetChild(0);
    // Registration happens when the component starts, which takes a frame after loading.
    Frames(1);
    EXPECT_TRUE(
        DataManager::Instance()->FinshlineComponent.Is(line->GetComponent<KivSpace::FinshlineComponent>()));
    EXPECT_EQ(DataManager::Instance()->FinishTransform(), &line->GetTransform());
    EXPECT_FALSE(fx->ActiveSelf());
    // Half a second passes with the node switched off. The first effect plays on waking, so any
    // live particle here would mean the node had been active.
    Frames(30);
    std::vector<engine::ParticleEffect*> effects;
    // The node is inactive at this point, hence the search with `true`. The two effects come in
    // the scene's order, which the counts of 30 and 10 below rely on.
    fx->GetComponentsInChildren(effects, true);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->AliveCount() + effects[1]->AliveCount(), 0u);

    KivSpace::IFinish* finish = line->GetComponent<KivSpace::IFinish>();
    ASSERT_NE(finish, nullptr);
    finish->CollideFadeBack();
    EXPECT_TRUE(fx->ActiveInHierarchy());
    Frames(1);
    // Both effects burst once: the one that plays on waking and the one that is told to.
    EXPECT_EQ(effects[0]->AliveCount(), 30u);
    EXPECT_EQ(effects[1]->AliveCount(), 10u);
    // Later racers find the fireworks lit: no second burst, now or after the first has died.
    finish->CollideFadeBack();
    Frames(1);
    EXPECT_EQ(effects[0]->AliveCount() + effects[1]->AliveCount(), 40u);
    // These 150 frames are 2.5 s, longer than the particles' 2 s, so the first burst has died. A
    // second one would show up as a count above zero.
    Frames(150);
    finish->CollideFadeBack();
    Frames(1);
    EXPECT_EQ(effects[0]->AliveCount() + effects[1]->AliveCount(), 0u);
}

TEST_F(FinishLine, ALineWithoutAFireworksNodeWarnsAndBurstsItsOwnParticles) {
    // The capture must be in place before loading, or the warning given as the line starts would
    // be missed.
    engine::LogCapture capture;
    engine::GameObject* line = Load(R"({ "name": "Finish", "components": [ { "type": "FinshlineComponent" },
        { "type": "ParticleEffect", "playOnAwake": false, "burstCount": 12, "lifetime": 2 } ] })");
    ASSERT_NE(line, nullptr);
    Frames(1);
    EXPECT_TRUE(capture.Contains("'Finish' has no fireworks node", spdlog::level::warn));
    // The missing node costs only the separate fireworks: the line is registered all the same, so
    // the finish can still be found.
    EXPECT_EQ(DataManager::Instance()->FinishTransform(), &line->GetTransform());
    line->GetComponent<KivSpace::IFinish>()->CollideFadeBack();
    Frames(1);
    EXPECT_EQ(line->GetComponent<engine::ParticleEffect>()->AliveCount(), 12u);
}

// The manager outlives the scene, so its link to the line has to turn null with the line's end.
// The fireworks child is there only to make the line complete; it has no effects.
TEST_F(FinishLine, TheDataManagerForgetsALineWhoseSceneIsGone) {
    ASSERT_NE(Load(R"({ "name": "Finish", "components": [ { "type": "FinshlineComponent" } ],
        "children": [ { "name": "Fireworks" } ] })"),
              nullptr);
    Frames(1);
    ASSERT_NE(DataManager::Instance()->FinishTransform(), nullptr);
    engine.UnloadScene(*engine.FindScene("Assets/GameMain/Scenes/Line.scene"));
    Frames(1);
    EXPECT_EQ(DataManager::Instance()->FinishTransform(), nullptr);
}

}  // namespace
