/*
 * Checks how ConfigService parses, stores and reads typed key/value text. One test loads the
 * shipped file through a ResourceService; the others hand short tab-separated texts straight to
 * ParseConfig. Log lines are part of the checked result, and a LogCapture is placed just ahead of
 * the calls whose messages matter.
 */
#include "framework/config/ConfigService.h"

#include "engine/core/Log.h"
#include "framework/resource/ResourceService.h"

#include <gtest/gtest.h>

namespace {

using framework::ConfigService;

TEST(ConfigService, TheShippedConfigHoldsTheEightKeysWithTheirTypes) {
    framework::ResourceService resources;
    resources.AddRoot(KIV_SOURCE_ASSETS_DIR);
    ConfigService config(&resources);
    bool loaded = false;
    engine::LogCapture capture;
    // The load is only requested here. The success callback sets the flag during the resource
    // update below, so without that update the assertion on it would fail.
    config.LoadConfig("DefaultConfig", "Assets/GameMain/Configs/DefaultConfig.txt", 0,
                      {[&](const std::string&, const std::string&, float) { loaded = true; }, nullptr});
    resources.Update();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(capture.Contains("", spdlog::level::err)) << "the shipped config has no bad line";
    EXPECT_EQ(config.Count(), 8);

    const int halving = config.GetInt("Foods.halving");
    EXPECT_GE(halving, 1);
    // These seven keys and Foods.halving make up the eight counted above. Lookup is by exact,
    // case-sensitive spelling, so the odd spellings must match the shipped file.
    for (const char* key : {"Foods.RefreshTIme", "Door.AutoRefreshInterval", "Door.DoorKeepInterval",
                            "Door.AutoRefreshCountOnce", "Player.beAttrackInterval", "Player.jumpImpulse",
                            "Player.deathkInterval"}) {
        EXPECT_TRUE(config.HasConfig(key)) << key;
        // The default of -1 lies below the bound, so a key that falls back to it fails here too.
        EXPECT_GT(config.GetFloat(key, -1.0f), 0.0f) << key;
    }
    // A getter that misses its key logs an error, so this second check covers the lookups above as
    // well as the load.
    EXPECT_FALSE(capture.Contains("", spdlog::level::err));
}

TEST(ConfigService, AnUnknownKeyIsRefusedWithAnErrorAndTheDefault) {
    ConfigService config;
    ASSERT_TRUE(config.ParseConfig("Foods.halving\tint\t3\n"));
    engine::LogCapture capture;
    EXPECT_EQ(config.GetInt("Foods.Halving", 7), 7) << "keys are case-sensitive";
    EXPECT_EQ(config.GetFloat("Nope"), 0.0f);
    EXPECT_FALSE(config.GetBool("Nope", false));
    EXPECT_EQ(config.GetString("Nope", "x"), "x");
    EXPECT_TRUE(capture.Contains("[Config] Config 'Foods.Halving' is not found", spdlog::level::err));
    // One message for each of the four getters called so far.
    EXPECT_EQ(capture.Count("is not found"), 4);
    EXPECT_FALSE(config.HasConfig("Nope"));
}

TEST(ConfigService, ValuesAreTypedAndAnIntAlsoReadsAsAFloat) {
    ConfigService config;
    ASSERT_TRUE(
        config.ParseConfig("# comment\n"
                           "A\tint\t-4\tnote\n"
                           "B\tfloat\t2.5\n"
                           "C\tbool\tTRUE\n"
                           "D\tstring\thello world\n"));
    EXPECT_EQ(config.GetInt("A"), -4);
    // GetFloat widens a stored int, and GetString gives a float back as text. The other way round,
    // GetInt on a float returns the default and logs why.
    EXPECT_EQ(config.GetFloat("A"), -4.0f);
    EXPECT_EQ(config.GetFloat("B"), 2.5f);
    EXPECT_TRUE(config.GetBool("C"));
    EXPECT_EQ(config.GetString("D"), "hello world");
    EXPECT_EQ(config.GetString("B"), "2.5");

    engine::LogCapture capture;
    EXPECT_EQ(config.GetInt("B", 9), 9) << "a float is not silently cut to an int";
    EXPECT_TRUE(capture.Contains("Config 'B' is a float, not an int"));
}

TEST(ConfigService, BadLinesAreReportedWithFileAndLineAndTheRestIsKept) {
    ConfigService config;
    engine::LogCapture capture;
    EXPECT_FALSE(
        config.ParseConfig("A\tint\t1\n"
                           "B\tint\tone\n"
                           "C\tdouble\t1.0\n"
                           "D\tfloat\n"
                           "A\tint\t2\n"
                           "E\tfloat\t0.5\n",
                           "Configs/DefaultConfig.txt"));
    // Lines are counted from 1, and the second argument of ParseConfig is the file name put before
    // the number.
    EXPECT_TRUE(capture.Contains("Configs/DefaultConfig.txt:2: value 'one' of key 'B' is not a valid int"));
    EXPECT_TRUE(capture.Contains("Configs/DefaultConfig.txt:3: unknown type 'double'"));
    EXPECT_TRUE(capture.Contains("Configs/DefaultConfig.txt:4:"));
    EXPECT_TRUE(capture.Contains("Configs/DefaultConfig.txt:5: key 'A' is given twice"));
    EXPECT_EQ(config.GetInt("A"), 1);
    EXPECT_EQ(config.GetFloat("E"), 0.5f);
    EXPECT_EQ(config.Count(), 2);
}

}  // namespace
