/*
 * Checks how a ResourceService turns asset paths into files under its roots and how it loads them.
 * The Assets/GameMain/ prefix stands for a root folder, so a path is first validated and then
 * looked up in each root in turn. ReadNow answers at once, while LoadAsset queues a request that
 * an Update completes through one of two callbacks. The files are written to temporary folders, so
 * nothing depends on the game's assets.
 */
#include "framework/resource/ResourceService.h"

#include "engine/core/Log.h"
#include "framework/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using framework::LoadAssetCallbacks;
using framework::ResourceService;

TEST(ResourceService, AssetPathsOutsideTheGameFolderAreRefused) {
    // Each entry breaks a rule: empty, absolute, with a drive, in another folder, in the wrong
    // letter case, the bare folder, or climbing with .. by either kind of slash. DataTables/.. is
    // refused too, although it would not leave the game folder.
    const char* refused[] = {"",
                             "/etc/passwd",
                             "\\Windows\\x",
                             "C:/Assets/GameMain/x",
                             "Assets/Other/Level.txt",
                             "assets/GameMain/DataTables/Level.txt",
                             "Assets/GameMain/",
                             "Assets/GameMain/../secret.txt",
                             "Assets/GameMain/DataTables/../../secret.txt",
                             "Assets/GameMain/DataTables/..",
                             "Assets/GameMain/DataTables\\..\\..\\secret.txt"};
    for (const char* path : refused) {
        std::string why;
        EXPECT_FALSE(ResourceService::IsValidAssetPath(path, &why)) << path;
        EXPECT_FALSE(why.empty()) << path;
    }
    // Two dots inside a name are fine; only a whole segment of .. climbs.
    for (const char* path : {"Assets/GameMain/DataTables/Level.txt", "Assets/GameMain/a..b/c.txt"})
        EXPECT_TRUE(ResourceService::IsValidAssetPath(path)) << path;
}

TEST(ResourceService, ARefusedPathNeverReachesTheFileSystem) {
    kivtest::TempDir dir;
    dir.Write("root/inside.txt", "in");
    // Lies beside the root, exactly where root/../secret.txt would lead, so a missing check would
    // find a real file and not merely fail.
    dir.Write("secret.txt", "out");
    ResourceService resources;
    resources.AddRoot(dir.Path() / "root");

    // An empty path is the answer for a refused asset as well as for a missing one.
    EXPECT_EQ(resources.Resolve("Assets/GameMain/../secret.txt"), std::filesystem::path{});
    std::string bytes, error;
    EXPECT_FALSE(resources.ReadNow("Assets/GameMain/../secret.txt", bytes, error));
    EXPECT_NE(error.find("refused"), std::string::npos);

    engine::LogCapture capture;
    std::string failure;
    resources.LoadAsset(
        "Assets/GameMain/../secret.txt", 0,
        {nullptr, [&](const std::string&, const std::string& message) { failure = message; }});
    // The error is logged inside LoadAsset already, while the caller's failure callback is looked
    // at only after an Update.
    EXPECT_TRUE(capture.Contains("is refused", spdlog::level::err));
    resources.Update();
    EXPECT_NE(failure.find("refused"), std::string::npos);
}

TEST(ResourceService, RootsAreSearchedInTheOrderTheyWereAdded) {
    kivtest::TempDir dir;
    // The same asset in both roots shows that the first root wins; Level.bytes, found only in the
    // second, shows that the search goes on.
    dir.Write("first/DataTables/Both.txt", "first");
    dir.Write("second/DataTables/Both.txt", "second");
    dir.Write("second/DataTables/Level.bytes", "baked");
    ResourceService resources;
    resources.AddRoot(dir.Path() / "first");
    resources.AddRoot(dir.Path() / "second");

    std::string bytes, error;
    ASSERT_TRUE(resources.ReadNow("Assets/GameMain/DataTables/Both.txt", bytes, error)) << error;
    EXPECT_EQ(bytes, "first");
    ASSERT_TRUE(resources.ReadNow("Assets/GameMain/DataTables/Level.bytes", bytes, error)) << error;
    EXPECT_EQ(bytes, "baked");
    EXPECT_EQ(resources.Resolve("Assets/GameMain/DataTables/Level.bytes"),
              dir.Path() / "second/DataTables/Level.bytes");
    EXPECT_TRUE(resources.Resolve("Assets/GameMain/DataTables/Missing.txt").empty());
    EXPECT_FALSE(resources.ReadNow("Assets/GameMain/DataTables/Missing.txt", bytes, error));
}

// Notes completions in the order they arrive. The callbacks capture this, so a Recorder must stay
// in place until its loads are done.
struct Recorder {
    std::vector<std::string> order;
    std::vector<std::string> bytes;
    LoadAssetCallbacks Callbacks() {
        return {[this](const std::string& path, const std::string& content, float seconds) {
                    EXPECT_GE(seconds, 0.0f);
                    order.push_back(path);
                    bytes.push_back(content);
                },
                [this](const std::string& path, const std::string&) { order.push_back("failed " + path); }};
    }
};

TEST(ResourceService, LoadsCompleteInALaterUpdateByPriorityThenArrival) {
    kivtest::TempDir dir;
    for (const char* name : {"a", "b", "c", "d"})
        dir.Write(name, std::string("content ") + name);
    ResourceService resources;
    resources.AddRoot(dir.Path());
    Recorder recorder;
    resources.LoadAsset("Assets/GameMain/a", 0, recorder.Callbacks());
    resources.LoadAsset("Assets/GameMain/b", 5, recorder.Callbacks());
    // A missing file is queued like the others and fails in its turn, between b and c, which share
    // its priority of 5.
    resources.LoadAsset("Assets/GameMain/missing", 5, recorder.Callbacks());
    resources.LoadAsset("Assets/GameMain/c", 5, recorder.Callbacks());
    resources.LoadAsset("Assets/GameMain/d", -1, recorder.Callbacks());
    EXPECT_TRUE(recorder.order.empty()) << "nothing completes inside LoadAsset";
    EXPECT_EQ(resources.PendingCount(), 5);

    resources.Update();
    // The higher number goes first: the three at 5 in the order of their requests, then a at 0 and
    // d at -1.
    EXPECT_EQ(recorder.order,
              (std::vector<std::string>{"Assets/GameMain/b", "failed Assets/GameMain/missing",
                                        "Assets/GameMain/c", "Assets/GameMain/a", "Assets/GameMain/d"}));
    EXPECT_EQ(recorder.bytes.front(), "content b");
    EXPECT_EQ(resources.PendingCount(), 0);
}

TEST(ResourceService, ALimitSpreadsLoadsOverUpdatesAndCallbackLoadsWaitForTheNext) {
    kivtest::TempDir dir;
    for (const char* name : {"a", "b", "c", "next"})
        dir.Write(name, name);
    ResourceService resources;
    resources.AddRoot(dir.Path());
    resources.SetMaxLoadsPerUpdate(2);
    Recorder recorder;
    for (const char* name : {"a", "b", "c"})
        resources.LoadAsset(std::string("Assets/GameMain/") + name, 0, recorder.Callbacks());

    resources.Update();
    // With a limit of 2, three loads take two updates: a pair, then the one left over.
    EXPECT_EQ(recorder.order.size(), 2u);
    resources.Update();
    EXPECT_EQ(recorder.order.size(), 3u);

    // Without a limit, a load asked for from inside a completion still waits for the next update.
    resources.SetMaxLoadsPerUpdate(0);
    bool chained = false;
    resources.LoadAsset(
        "Assets/GameMain/a", 0,
        {[&](const std::string&, const std::string&, float) {
             // Queued while Update is still delivering. Were it served in the same pass, a load
             // that keeps asking for another could hold up the frame without end.
             resources.LoadAsset(
                 "Assets/GameMain/next", 0,
                 {[&](const std::string&, const std::string&, float) { chained = true; }, nullptr});
         },
         nullptr});
    resources.Update();
    EXPECT_FALSE(chained);
    // The first load is done, so the one pending is the chained request.
    EXPECT_EQ(resources.PendingCount(), 1);
    resources.Update();
    EXPECT_TRUE(chained);
}

}  // namespace
