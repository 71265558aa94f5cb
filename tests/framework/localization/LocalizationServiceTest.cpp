/*
 * Feeds JSON dictionaries, language by language, to a LocalizationService and reads the texts back
 * through GetString, which looks in the current language, then in the default one, and fills in
 * numbered placeholders. Most tests parse a literal; the last loads the real asset through a
 * ResourceService, whose Update must run before the texts are there.
 */
#include "framework/localization/LocalizationService.h"

#include "engine/core/Log.h"
#include "framework/resource/ResourceService.h"

#include <gtest/gtest.h>

namespace {

using framework::LocalizationService;

TEST(LocalizationService, ArgumentsReplaceTheirNumberedPlaceholders) {
    LocalizationService texts;
    ASSERT_TRUE(
        texts.ParseDictionary(R"({"English": {"Home.Level": "Level {0}", "Pair": "{1} after {0}, {0} again",
                                                      "Odd": "{2} {x} {} {0"}})"));
    EXPECT_EQ(texts.GetString("Home.Level", 12), "Level 12");
    EXPECT_EQ(texts.GetString("Pair", "a", 2.5f), "2.5 after a, a again");
    // One argument fills index 0 only. {2} is beyond it, {x} and {} hold no number, and {0 is
    // never closed, so all four stay.
    EXPECT_EQ(texts.GetString("Odd", 1), "{2} {x} {} {0")
        << "placeholders without an argument stay as written";
    EXPECT_EQ(texts.GetString("Home.Level"), "Level {0}");
}

TEST(LocalizationService, AMissingKeyShowsAMarkerAndWarnsOnce) {
    LocalizationService texts;
    ASSERT_TRUE(texts.ParseDictionary(R"({"English": {"A": "a"}})"));
    // The capture must exist before the first lookup, as the second one adds no warning.
    engine::LogCapture capture;
    EXPECT_EQ(texts.GetString("Fail.Title"), "<NoKey>Fail.Title");
    EXPECT_EQ(texts.GetString("Fail.Title", 3), "<NoKey>Fail.Title");
    EXPECT_EQ(capture.Count("Localisation key 'Fail.Title'"), 1);
    EXPECT_FALSE(texts.HasRawString("Fail.Title"));
}

TEST(LocalizationService, TheCurrentLanguageFallsBackToTheDefaultOne) {
    LocalizationService texts;
    ASSERT_TRUE(texts.ParseDictionary(R"({"English": {"A": "a", "B": "b"}, "French": {"A": "à"}})"));
    texts.SetLanguage("French");
    EXPECT_EQ(texts.GetString("A"), "à");
    EXPECT_EQ(texts.GetString("B"), "b");
    // Count covers the current language alone: French has just A, while B came from English.
    EXPECT_EQ(texts.Count(), 1);
}

TEST(LocalizationService, BadDictionariesAreReportedAndGoodEntriesKept) {
    LocalizationService texts;
    engine::LogCapture capture;
    EXPECT_FALSE(texts.ParseDictionary("{\"English\": ", "Default.json"));
    EXPECT_TRUE(capture.Contains("Dictionary 'Default.json' is not valid JSON", spdlog::level::err));
    // A false result does not mean that nothing was taken in: the number under B is rejected, yet
    // A stays usable.
    EXPECT_FALSE(texts.ParseDictionary(R"({"English": {"A": "a", "B": 3}})", "Default.json"));
    EXPECT_TRUE(capture.Contains("'B' of language 'English' must be a string"));
    EXPECT_EQ(texts.GetString("A"), "a");
}

TEST(LocalizationService, TheShippedDictionaryHasTheFormsTexts) {
    framework::ResourceService resources;
    resources.AddRoot(KIV_SOURCE_ASSETS_DIR);
    LocalizationService texts(&resources);
    bool loaded = false;
    // LoadDictionary only queues the read. The callback sets loaded during resources.Update(), and
    // without that step the lookups below would find nothing.
    texts.LoadDictionary("Default", "Assets/GameMain/Localization/Default.json", 0,
                         {[&](const std::string&, const std::string&, float) { loaded = true; }, nullptr});
    resources.Update();
    ASSERT_TRUE(loaded);
    for (const char* key : {"Home.Level", "Loading.progress", "Home.Start", "Success.Title", "Fail.Title",
                            "Success.Next", "Fail.Replay"})
        EXPECT_TRUE(texts.HasRawString(key)) << key;
    EXPECT_EQ(texts.GetString("Home.Level", 3), "Level 3");
    EXPECT_EQ(texts.GetString("Loading.progress", 40), "Loading 40%");
}

}  // namespace
