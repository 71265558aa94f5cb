// Scene texts read lately keep their trees: a replayed level reuses its tree, while an edited
// text, a text pushed out by newer ones, or a text that is not JSON is read afresh every time.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneTextCache.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

std::string SceneWith(int x) {
    return R"({ "roots": [ { "name": "A", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "children": [ { "name": "B" }, { "name": "C", "scale": [2, 2, 2] } ] } ] })";
}

// "A(x,y,z)[B(..)C(..)]": names, order and places of a scene's objects.
std::string Shape(const engine::GameObject& o) {
    const engine::Vec3 p = o.GetTransform().LocalPosition();
    const engine::Vec3 s = o.GetTransform().LocalScale();
    std::string out = o.Name() + "(" + std::to_string(p.x) + "," + std::to_string(s.x) + ")";
    if (o.ChildCount() == 0) return out;
    out += "[";
    for (int i = 0; i < o.ChildCount(); ++i)
        out += Shape(*o.GetChild(i));
    return out + "]";
}

std::string LoadAndShape(engine::Engine& engine, const std::string& text, const char* fileName) {
    engine::Scene* scene = engine.LoadScene(text, "Assets/GameMain/Scenes/L.scene", fileName);
    if (!scene) return "none";
    std::string shape;
    for (int i = 0; i < scene->RootCount(); ++i)
        shape += Shape(*scene->GetRoot(i));
    engine.UnloadScene(*scene);
    engine.Frame(0.016f);
    return shape;
}

TEST(SceneTextCache, AnEqualTextReusesItsTreeAndAnyOtherIsReadAfresh) {
    engine::SceneTextCache cache;
    const std::string text = SceneWith(1);
    const auto first = cache.Read(text, "L.scene");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Read(std::string(text), "Other.scene").get(), first.get()) << "equal text, kept tree";

    const auto edited = cache.Read(SceneWith(2), "L.scene");
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited.get(), first.get());
    EXPECT_EQ((*edited)["roots"][0]["position"][0], 2);

    // Newer texts push the oldest out, and the count never passes the bound.
    for (int i = 3; i < 3 + static_cast<int>(engine::SceneTextCache::kKeptTrees); ++i)
        ASSERT_NE(cache.Read(SceneWith(i), "L.scene"), nullptr);
    EXPECT_EQ(cache.KeptCount(), engine::SceneTextCache::kKeptTrees);
    const auto again = cache.Read(text, "L.scene");
    EXPECT_NE(again.get(), first.get()) << "pushed out, so parsed again";
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(cache.KeptCount(), engine::SceneTextCache::kKeptTrees);

    // A text that is not JSON is never kept: every read of it fails with its place.
    engine::LogCapture capture;
    cache.Clear();
    EXPECT_EQ(cache.Read("{ \"roots\": [\n 1,, ] }", "bad.scene"), nullptr);
    EXPECT_EQ(cache.Read("{ \"roots\": [\n 1,, ] }", "bad.scene"), nullptr);
    EXPECT_EQ(capture.Count("bad.scene: line 2, column 4"), 2);
    EXPECT_EQ(cache.KeptCount(), 0u);
}

TEST(SceneTextCache, AReplayedSceneIsBuiltTheSameAndAnEditedOneAsEdited) {
    engine::Engine engine;
    engine::LogCapture capture;
    const std::string text = SceneWith(1);
    const std::string shape = LoadAndShape(engine, text, "L.scene");
    EXPECT_EQ(shape, "A(1.000000,1.000000)[B(0.000000,1.000000)C(0.000000,2.000000)]");
    EXPECT_EQ(LoadAndShape(engine, text, "L.scene"), shape);
    EXPECT_EQ(LoadAndShape(engine, SceneWith(5), "L.scene"),
              "A(5.000000,1.000000)[B(0.000000,1.000000)C(0.000000,2.000000)]");

    // A field's fault is told at every build, kept tree or not, naming the file it came from.
    const std::string faulty = R"({ "roots": [ { "name": "A", "scale": "big" } ] })";
    LoadAndShape(engine, faulty, "L.scene");
    LoadAndShape(engine, faulty, "M.scene");
    EXPECT_EQ(capture.Count("L.scene: /roots/0: field 'scale'"), 1);
    EXPECT_EQ(capture.Count("M.scene: /roots/0: field 'scale'"), 1);
}

}  // namespace
