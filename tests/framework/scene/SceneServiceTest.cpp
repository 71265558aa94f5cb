/*
 * Loads and unloads scenes through the SceneService of a running framework and checks both the
 * engine's scenes and the events sent. A request returns at once; its answer, success or failure,
 * arrives as an event while later frames run, carrying the caller's user data. The fixture turns
 * these events into journal lines, so a test makes its requests, runs a few frames and compares
 * text. The user data differs between requests, which tells apart answers for the same scene.
 */
#include "framework/scene/SceneService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/FrameworkFixture.h"
#include "framework/scene/SceneEvents.h"

#include <gtest/gtest.h>

namespace {

using framework::LoadSceneFailureEventArgs;
using framework::LoadSceneSuccessEventArgs;
using framework::LoadSceneUpdateEventArgs;
using framework::UnloadSceneFailureEventArgs;
using framework::UnloadSceneSuccessEventArgs;
using kivtest::Ud;

// The full asset path is the key for a scene in both the service and the engine; the scene's name
// is just the file name without its extension.
constexpr const char* kLevel1 = "Assets/GameMain/Scenes/Level_01.scene";
constexpr const char* kLevel2 = "Assets/GameMain/Scenes/Level_02.scene";

class SceneServiceTest : public kivtest::FrameworkTest {
protected:
    // The scene files are written and the recorders subscribed before a test body runs, so no
    // event can be missed.
    SceneServiceTest() {
        WriteAsset(kLevel1, R"({ "roots": [
            { "name": "RootNode", "components": [ { "type": "Marker", "label": "one" } ] },
            { "name": "Cam", "tag": "MainCamera" } ] })");
        WriteAsset(kLevel2, R"({ "roots": [ { "name": "Finish" } ] })");
        // Each recorder returns the line for the journal. This one also keeps the progress value,
        // which the line leaves out.
        Record<LoadSceneUpdateEventArgs>([this](const LoadSceneUpdateEventArgs& e) {
            progress.push_back(e.Progress);
            return "update " + e.SceneAssetName + " " + Ud(e.UserData);
        });
        Record<LoadSceneSuccessEventArgs>([](const LoadSceneSuccessEventArgs& e) {
            return "loaded " + e.SceneAssetName + " " + Ud(e.UserData);
        });
        Record<LoadSceneFailureEventArgs>([this](const LoadSceneFailureEventArgs& e) {
            // The message is kept apart from the line, so tests can compare the journal exactly
            // without fixing the wording of errors.
            errors.push_back(e.ErrorMessage);
            return "load failed " + e.SceneAssetName + " " + Ud(e.UserData);
        });
        Record<UnloadSceneSuccessEventArgs>([](const UnloadSceneSuccessEventArgs& e) {
            return "unloaded " + e.SceneAssetName + " " + Ud(e.UserData);
        });
        Record<UnloadSceneFailureEventArgs>([](const UnloadSceneFailureEventArgs& e) {
            return "unload failed " + e.SceneAssetName + " " + Ud(e.UserData);
        });
    }
    framework::SceneService& Scenes() { return fw->Scene(); }

    std::vector<float> progress;
    std::vector<std::string> errors;
};

TEST_F(SceneServiceTest, ALoadCompletesOnALaterFrameWithProgressThenOneSuccessCarryingTheUserData) {
    Scenes().LoadScene(kLevel1, 0, 42);
    EXPECT_TRUE(Scenes().SceneIsLoading(kLevel1));
    EXPECT_FALSE(Scenes().SceneIsLoaded(kLevel1));
    // The engine has no scene yet either: a caller cannot use the scene right after LoadScene and
    // must wait for the success event.
    EXPECT_EQ(engine.FindScene(kLevel1), nullptr);
    EXPECT_TRUE(journal.empty());

    Frames(3);
    const std::string name = kLevel1;
    // Without this check the loop and the comparison below would also pass when no progress was
    // reported.
    ASSERT_FALSE(progress.empty());
    for (float p : progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
    // Every progress report comes before the one answer, and all carry the caller's data.
    std::vector<std::string> expected(progress.size(), "update " + name + " 42");
    // With two progress reports, for example, the journal must be update, update, loaded, each
    // ending in 42. How many reports come is left open.
    expected.push_back("loaded " + name + " 42");
    EXPECT_EQ(journal, expected);

    EXPECT_TRUE(Scenes().SceneIsLoaded(kLevel1));
    EXPECT_FALSE(Scenes().SceneIsLoading(kLevel1));
    EXPECT_EQ(Scenes().LoadedSceneAssetNames(), std::vector<std::string>{kLevel1});
    engine::Scene* scene = engine.FindScene(kLevel1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Name(), "Level_01");
    engine::GameObject* root = scene->FindRoot("RootNode");
    ASSERT_NE(root, nullptr);
    // The component is made from the type named in the file, and its label is read from the same
    // entry.
    ASSERT_NE(root->GetComponent<kivtest::Marker>(), nullptr);
    EXPECT_EQ(root->GetComponent<kivtest::Marker>()->label, "one");
}

TEST_F(SceneServiceTest, ScenesLoadOnTopOfEachOtherAndUnloadOneAtATime) {
    Scenes().LoadScene(kLevel1, 0, 1);
    Scenes().LoadScene(kLevel2, 0, 2);
    Frames(3);
    ASSERT_TRUE(Scenes().SceneIsLoaded(kLevel1));
    ASSERT_TRUE(Scenes().SceneIsLoaded(kLevel2));
    EXPECT_NE(engine.Find("RootNode"), nullptr);
    EXPECT_NE(engine.Find("Finish"), nullptr);
    EXPECT_TRUE(engine.ActiveScene().IsLoaded());  // the launch scene stays underneath

    journal.clear();
    // User data need not be a number; the string comes back in the answer just as it was given.
    Scenes().UnloadScene(kLevel1, std::string("bye"));
    // Not inside the call: the scene is still there, marked as going.
    EXPECT_TRUE(Scenes().SceneIsUnloading(kLevel1));
    EXPECT_NE(engine.FindScene(kLevel1), nullptr);
    Frames(2);
    // The whole journal is compared, so the unload must bring this one event and nothing about
    // Level_02.
    EXPECT_EQ(journal, std::vector<std::string>{"unloaded " + std::string(kLevel1) + " bye"});
    EXPECT_FALSE(Scenes().SceneIsLoaded(kLevel1));
    EXPECT_FALSE(Scenes().SceneIsUnloading(kLevel1));
    EXPECT_EQ(engine.FindScene(kLevel1), nullptr);
    EXPECT_EQ(engine.Find("RootNode"), nullptr);
    EXPECT_NE(engine.Find("Finish"), nullptr);
    EXPECT_EQ(Scenes().LoadedSceneAssetNames(), std::vector<std::string>{kLevel2});

    // An unloaded scene can be loaded again.
    journal.clear();
    Scenes().LoadScene(kLevel1, 0, 3);
    Frames(3);
    // Lines picks out the success, since the progress reports of this load are in the journal too.
    EXPECT_EQ(Lines("loaded"), std::vector<std::string>{"loaded " + std::string(kLevel1) + " 3"});
    EXPECT_NE(engine.Find("RootNode"), nullptr);
}

TEST_F(SceneServiceTest, AMissingOrBrokenSceneIsAnsweredByOneFailureWithTheUserData) {
    // The four cases fail at different points: no file, invalid JSON, valid JSON without roots,
    // and a path outside the game folder. The caller must see the same outcome for each.
    struct Case {
        const char* path;
        const char* text;  // null: no file
    };
    const Case cases[] = {
        {"Assets/GameMain/Scenes/Missing.scene", nullptr},
        {"Assets/GameMain/Scenes/Broken.scene", "{ \"roots\": [\n  { \"name\": \"A\", } ] }"},
        {"Assets/GameMain/Scenes/NoRoots.scene", R"({ "name": "A" })"},
        {"Scenes/Outside.scene", nullptr},
    };
    for (const Case& c : cases) {
        // Cases without text write nothing, so their file really is absent.
        if (c.text) WriteAsset(c.path, c.text);
        journal.clear();
        errors.clear();
        // The path is part of the user data, so an answer left over from an earlier case could not
        // pass for this one.
        Scenes().LoadScene(c.path, 0, std::string("data of ") + c.path);
        EXPECT_TRUE(journal.empty()) << c.path;
        Frames(3);
        EXPECT_EQ(Lines("load failed"),
                  std::vector<std::string>{"load failed " + std::string(c.path) + " data of " + c.path})
            << c.path;
        EXPECT_TRUE(Lines("loaded").empty()) << c.path;
        // Stops the test unless there is exactly one message, as errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.path;
        EXPECT_FALSE(errors[0].empty()) << c.path;
        EXPECT_FALSE(Scenes().SceneIsLoaded(c.path)) << c.path;
        EXPECT_FALSE(Scenes().SceneIsLoading(c.path)) << c.path;
        EXPECT_EQ(engine.FindScene(c.path), nullptr) << c.path;
    }
}

TEST_F(SceneServiceTest, ABadSceneFileIsLoggedWithItsNameAndLine) {
    WriteAsset("Assets/GameMain/Scenes/Broken.scene", "{ \"roots\": [\n  { \"name\": \"A\", } ] }");
    engine::LogCapture capture;
    Scenes().LoadScene("Assets/GameMain/Scenes/Broken.scene", 0, 1);
    Frames(3);
    EXPECT_TRUE(capture.Contains("Broken.scene: line 2", spdlog::level::err));
}

TEST_F(SceneServiceTest, LoadingASceneThatIsLoadingLoadedOrUnloadingFailsWithoutDisturbingIt) {
    const std::string name = kLevel1;
    Scenes().LoadScene(kLevel1, 0, 1);
    Scenes().LoadScene(kLevel1, 0, 2);  // still loading
    EXPECT_TRUE(journal.empty());       // the refusal is an event too, delivered later
    Frames(3);
    // Request 2 is refused while request 1 goes on, so each caller gets its own answer.
    EXPECT_EQ(Lines("load failed"), std::vector<std::string>{"load failed " + name + " 2"});
    EXPECT_EQ(Lines("loaded"), std::vector<std::string>{"loaded " + name + " 1"});
    // The events alone would not show a second copy, so the engine's scenes are counted by path.
    int copies = 0;
    for (const engine::Scene* scene : engine.LoadedScenes())
        copies += scene->Path() == name ? 1 : 0;
    EXPECT_EQ(copies, 1);

    journal.clear();
    // All four calls are made before a frame runs, so each sees the state left by the one before:
    // 3 finds the scene loaded, 4 starts the unload, and 5 and 6 find it unloading. Only 4
    // succeeds.
    Scenes().LoadScene(kLevel1, 0, 3);  // loaded
    Scenes().UnloadScene(kLevel1, 4);
    Scenes().LoadScene(kLevel1, 0, 5);  // unloading
    Scenes().UnloadScene(kLevel1, 6);   // unloading already
    Frames(3);
    EXPECT_EQ(Lines("load failed"),
              (std::vector<std::string>{"load failed " + name + " 3", "load failed " + name + " 5"}));
    EXPECT_EQ(Lines("unload failed"), std::vector<std::string>{"unload failed " + name + " 6"});
    EXPECT_EQ(Lines("unloaded"), std::vector<std::string>{"unloaded " + name + " 4"});
    // Lines has to match the start of a line here: the journal holds "unloaded", which contains
    // "loaded".
    EXPECT_TRUE(Lines("loaded").empty());
    EXPECT_FALSE(Scenes().SceneIsLoaded(kLevel1));
}

TEST_F(SceneServiceTest, UnloadingASceneThatIsNotLoadedFailsWithTheUserData) {
    Scenes().UnloadScene(kLevel2, 7);  // never asked for
    Scenes().LoadScene(kLevel1, 0, 1);
    // An unload does not cancel a load in progress; it is refused and the scene still arrives.
    Scenes().UnloadScene(kLevel1, 8);  // only loading
    EXPECT_TRUE(journal.empty());
    Frames(3);
    // Refusals come out in the order of the calls.
    EXPECT_EQ(Lines("unload failed"),
              (std::vector<std::string>{"unload failed " + std::string(kLevel2) + " 7",
                                        "unload failed " + std::string(kLevel1) + " 8"}));
    EXPECT_TRUE(Lines("unloaded").empty());
    EXPECT_TRUE(Scenes().SceneIsLoaded(kLevel1));  // the load went on
}

TEST_F(SceneServiceTest, TheMainCameraIsTheTaggedObjectOfTheLoadedScenes) {
    // The launch scene has no object tagged MainCamera, so even a refresh finds none.
    Scenes().RefreshMainCamera();
    EXPECT_EQ(Scenes().MainCamera(), nullptr);
    Scenes().LoadScene(kLevel1);
    Frames(3);
    EXPECT_EQ(Scenes().MainCamera(), nullptr);  // only a refresh looks again
    Scenes().RefreshMainCamera();
    // Stops the test on null, since the next line reads through the pointer.
    ASSERT_NE(Scenes().MainCamera(), nullptr);
    EXPECT_EQ(Scenes().MainCamera()->Name(), "Cam");

    // The reference never outlives the scene's camera.
    Scenes().UnloadScene(kLevel1);
    Frames(2);
    // No refresh is called here: unloading the scene is enough to make the reference null, so
    // callers do not hold a destroyed object.
    EXPECT_EQ(Scenes().MainCamera(), nullptr);
}

}  // namespace
