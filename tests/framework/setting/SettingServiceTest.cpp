/*
 * Checks a key/value settings store against real files in a temporary directory. Typed values and
 * whole objects go in through setters, reach the disk through Save, a later Update or the end of
 * the service, and are read back by a second service on the same path. Load comes before any
 * setter or getter, because it decides whether the old file is taken, absent or moved aside. The
 * failure tests block or damage the file and then look at both the disk and the log. The last test
 * covers the choice of a data directory from three strings.
 */
#include "framework/setting/SettingService.h"

#include "engine/core/Log.h"
#include "framework/TempDir.h"
#include "framework/setting/UserDataDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using framework::SettingService;

// Shaped like the game's progress record: eight integer members.
struct Progress {
    // The defaults mix 0 and 1, so a record that fell back to Progress{} can be told from one
    // filled with zeros.
    int LogicLevelId = 0;
    int UILevelId = 1;
    int GoldCount = 0;
    int LevelIndex = 1;
    int UILevelIndex = 1;
    int GameCount = 0;
    int OpenLuckyBoxIndex = 1;
    int OwnerKeyCount = 0;
    bool operator==(const Progress&) const = default;
};
// Makes the to_json and from_json functions that the JSON library finds by argument lookup. A
// member missing from this list would not be saved, and from_json throws when the object lacks a
// listed one.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Progress, LogicLevelId, UILevelId, GoldCount, LevelIndex, UILevelIndex,
                                   GameCount, OpenLuckyBoxIndex, OwnerKeyCount)

TEST(SettingService, ValuesAndObjectsSurviveASaveAndAFreshLoad) {
    kivtest::TempDir dir;
    // Nothing here creates "sub", so the first save has to make the parent directory itself.
    const auto file = dir.Path() / "sub" / "settings.json";
    const Progress progress{4, 12, 250, 1, 1, 3, 2, 0};
    {
        // The writer lives in its own scope and is gone before the reload, so the values below can
        // only come from the file.
        SettingService settings(file);
        ASSERT_TRUE(settings.Load());
        settings.SetBool("Setting.MusicMuted", true);
        settings.SetInt("Count", -7);
        settings.SetFloat("Setting.MusicVolume", 0.3f);
        settings.SetString("Setting.Language", "English");
        settings.SetObject("Setting.User", progress);
        EXPECT_TRUE(settings.HasUnsavedChanges());
        ASSERT_TRUE(settings.Save());
        EXPECT_FALSE(settings.HasUnsavedChanges());
    }
    SettingService reloaded(file);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_TRUE(reloaded.GetBool("Setting.MusicMuted"));
    EXPECT_EQ(reloaded.GetInt("Count"), -7);
    EXPECT_FLOAT_EQ(reloaded.GetFloat("Setting.MusicVolume"), 0.3f);
    EXPECT_EQ(reloaded.GetString("Setting.Language"), "English");
    EXPECT_EQ(reloaded.GetObject<Progress>("Setting.User"), progress);
    // Without a default argument, an absent key gives an empty optional, not a default-built
    // record.
    EXPECT_FALSE(reloaded.GetObject<Progress>("Setting.Other").has_value());

    // The file itself: top-level members are the keys; the record is an object of eight integers.
    const auto json = nlohmann::json::parse(kivtest::TempDir::Read(file));
    ASSERT_TRUE(json.at("Setting.User").is_object());
    EXPECT_EQ(json.at("Setting.User").size(), 8u);
    for (const auto& [name, value] : json.at("Setting.User").items())
        EXPECT_TRUE(value.is_number_integer()) << name;
    EXPECT_EQ(json.at("Setting.User").at("GoldCount"), 250);
    EXPECT_EQ(json.at("Setting.MusicMuted"), true);
}

TEST(SettingService, MissingKeysAndWrongTypesGiveTheDefault) {
    kivtest::TempDir dir;
    SettingService settings(dir.Path() / "settings.json");
    ASSERT_TRUE(settings.Load()) << "no file yet is a fresh start";
    EXPECT_FALSE(settings.GetBool("Setting.SoundMuted"));
    EXPECT_FLOAT_EQ(settings.GetFloat("Setting.SoundVolume", 1.0f), 1.0f);
    settings.SetString("Text", "abc");
    engine::LogCapture capture;
    // The stored string is not converted: the caller's default comes back and the mismatch is
    // logged as a warning that names the key.
    EXPECT_EQ(settings.GetInt("Text", 5), 5);
    EXPECT_TRUE(capture.Contains("Setting 'Text'", spdlog::level::warn));
    // The same holds for objects: a string where an object is expected gives the default, and no
    // JSON exception reaches the caller.
    EXPECT_EQ(settings.GetObject<Progress>("Text", Progress{}), Progress{});

    EXPECT_TRUE(settings.HasSetting("Text"));
    EXPECT_TRUE(settings.RemoveSetting("Text"));
    EXPECT_FALSE(settings.RemoveSetting("Text"));
    EXPECT_FALSE(settings.HasSetting("Text"));
}

TEST(SettingService, SavingReplacesTheFileWholeThroughATemporaryFile) {
    kivtest::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    auto temp = file;
    // Appending gives "settings.json.tmp"; replace_extension would give "settings.tmp", a name the
    // service does not use.
    temp += ".tmp";
    SettingService settings(file);
    ASSERT_TRUE(settings.Load());
    settings.SetInt("Generation", 1);
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(std::filesystem::exists(temp)) << "the temporary file is renamed, not left behind";

    // If the temporary file can not be written, the old file stays exactly as it was.
    std::filesystem::create_directory(temp);
    // A directory now holds the temporary name, so opening it as a file fails even for a user whom
    // permission bits do not stop.
    const std::string before = kivtest::TempDir::Read(file);
    settings.SetInt("Generation", 2);
    engine::LogCapture capture;
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(capture.Contains("Can not save settings to '" + file.string() + "'", spdlog::level::err));
    EXPECT_EQ(kivtest::TempDir::Read(file), before);
    // A failed save keeps the changes marked as unsaved, which is what makes Update try again.
    EXPECT_TRUE(settings.HasUnsavedChanges());

    // With the obstacle gone a write would succeed, so the changes still unsaved after the next
    // Update show the pause at work. The first step of 0.1 falls inside it; 0.1 + 1.0 = 1.1 is
    // past it.
    std::filesystem::remove(temp);
    settings.Update(0.1f);  // a failed write is retried only after a pause
    EXPECT_TRUE(settings.HasUnsavedChanges());
    settings.Update(1.0f);
    EXPECT_FALSE(settings.HasUnsavedChanges());
    SettingService reloaded(file);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.GetInt("Generation"), 2);
}

TEST(SettingService, UnsavedChangesAreWrittenWhenTheServiceEnds) {
    kivtest::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    {
        SettingService settings(file);
        ASSERT_TRUE(settings.Load());
        // Save is not called here; leaving the scope has to write the change.
        settings.SetBool("Setting.SoundMuted", true);
    }
    SettingService reloaded(file);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_TRUE(reloaded.GetBool("Setting.SoundMuted"));
}

TEST(SettingService, ACorruptFileIsMovedAsideAndTheSettingsStartFromDefaults) {
    kivtest::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    struct Case {
        const char* content;
        const char* what;
    };
    // An object cut off halfway, valid JSON of the wrong kind, and a file with no content: the
    // first and last fail in the parser, the second only in the check of the top level.
    const Case cases[] = {{"{\"Setting.User\": {\"GoldCount\": 3", "not valid JSON"},
                          {"[1, 2, 3]", "top level is a JSON array"},
                          {"", "not valid JSON"}};
    int n = 0;
    for (const Case& c : cases) {
        // All cases share one directory and the files moved aside stay there, so the suffix
        // climbs: corrupt-1, then corrupt-2, then corrupt-3. An earlier bad file is not
        // overwritten.
        ++n;
        dir.Write("settings.json", c.content);
        engine::LogCapture capture;
        SettingService settings(file);
        // False reports the lost file, yet the service stays usable: below it counts no settings
        // and hands out defaults.
        EXPECT_FALSE(settings.Load()) << c.content;
        const auto aside = dir.Path() / ("settings.json.corrupt-" + std::to_string(n));
        EXPECT_TRUE(
            capture.Contains("Settings file '" + file.string() + "' is unusable", spdlog::level::warn));
        EXPECT_TRUE(capture.Contains(c.what)) << c.content;
        EXPECT_TRUE(capture.Contains(aside.string()));
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(kivtest::TempDir::Read(aside), c.content) << "the bad file is kept as it was";
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(settings.Count(), 0);
        EXPECT_EQ(settings.GetObject<Progress>("Setting.User", Progress{}), Progress{});
    }
}

TEST(UserDataDirectory, TheOverrideWinsThenXdgDataHomeThenHome) {
    using framework::ResolveUserDataDirectory;
    // The override is used exactly as given, while the other two sources get "kivrace" appended.
    EXPECT_EQ(ResolveUserDataDirectory("/tmp/mine", "/xdg", "/home/u"), std::filesystem::path("/tmp/mine"));
    EXPECT_EQ(ResolveUserDataDirectory("", "/xdg", "/home/u"), std::filesystem::path("/xdg/kivrace"));
    // A relative XDG path is passed over as if it were unset, so the choice falls through to the
    // home directory.
    EXPECT_EQ(ResolveUserDataDirectory("", "relative/xdg", "/home/u"),
              std::filesystem::path("/home/u/.local/share/kivrace"));
    EXPECT_EQ(ResolveUserDataDirectory("", "", "/home/u"),
              std::filesystem::path("/home/u/.local/share/kivrace"));
    // With no source at all the result is relative to the working directory.
    EXPECT_EQ(ResolveUserDataDirectory("", "", ""), std::filesystem::path("./kivrace"));
}

}  // namespace
