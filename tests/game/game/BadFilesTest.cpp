// Files a player or a broken install can produce, one row per kind, each run through the real
// game from boot: every one must end with a clear message naming the file and the field or line,
// no crash, no wait without end, and the saved progress kept where there was any.
#include "game/GameFixture.h"

#include "engine/core/Log.h"
#include "framework/GameEntry.h"
#include "framework/datatable/ByteReader.h"
#include "framework/setting/SettingService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/LoadFailure.h"
#include "kiv/game/UserComponent.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The first `from` in `text` becomes `to`; the row fails loudly if the shipped file changed.
std::string ReplaceFirst(std::string text, std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no '" << from << "' to replace";
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string Nested(int depth, std::string_view open, std::string_view inner, std::string_view close) {
    std::string s;
    s.reserve(static_cast<size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

std::string UserRecord(std::string_view members) {
    return std::string(R"({"Setting.User": {)") + std::string(members) + "}}";
}

enum class Outcome {
    Plays,    // the level is loaded and can be started
    Reports,  // the failure is on screen (and the run would end non-zero headless)
};

// Where a row writes: the data folder (settings) and a private copy of the assets, searched
// before the baked tables.
struct Place {
    fs::path data;
    fs::path assets;
    fs::path baked;
};

struct BadFile {
    const char* name;
    std::function<void(const Place&)> write;
    std::vector<std::string> messages;  // each must appear in the log
    Outcome outcome;
    std::function<void(const Place&)> check = {};  // optional: what must hold afterwards
    KivSpace::ResourceMode mode = KivSpace::ResourceMode::Package;
};

int StoredInt(const fs::path& data, const char* member) {
    const auto j = nlohmann::json::parse(ReadText(data / "settings.json"));
    return j.at("Setting.User").at(member).get<int>();
}

const std::vector<BadFile>& Rows() {
    static const std::vector<BadFile> rows = {
        // A number beyond the range of a double, in every kind of file that is read as JSON.
        {"SettingsNumberBeyondDouble",
         [](const Place& s) { WriteText(s.data / "settings.json", UserRecord(R"("GoldCount": 1e400)")); },
         {"settings.json", "line 1, column", "number overflow", "moved to"},
         Outcome::Plays},
        {"SceneNumberBeyondDouble",
         [](const Place& s) {
             WriteText(s.assets / "Scenes/Level_01.scene",
                       "// A level whose first object stands beyond the range of a double.\n"
                       "{\"roots\": [\n {\"name\": \"Ground\", \"position\": [0, -0.5, 1e400]}\n]}\n");
         },
         {"Level_01.scene: line 3", "number overflow", "could not be loaded"},
         Outcome::Reports},
        {"PrefabNumberBeyondDouble",
         [](const Place& s) {
             const fs::path f = s.assets / "Entities/Food.prefab";
             WriteText(f, ReplaceFirst(ReadText(f), "[", "[1e400, "));
         },
         {"Food.prefab: line", "number overflow"},
         Outcome::Plays},
        {"FormNumberBeyondDouble",
         [](const Place& s) {
             const fs::path f = s.assets / "UI/UIForms/HomeForm.prefab";
             WriteText(f, ReplaceFirst(ReadText(f), "[", "[1e400, "));
         },
         {"HomeForm.prefab: line", "number overflow",
          "The form 'Assets/GameMain/UI/UIForms/HomeForm.prefab' could not be opened"},
         Outcome::Reports},
        {"GameSettingNumberBeyondDouble",
         [](const Place& s) {
             const fs::path f = s.assets / "Settings/GameSetting.json";
             WriteText(f, ReplaceFirst(ReadText(f), "[", "[1e400, "));
         },
         {"GameSetting", "line", "number overflow"},
         Outcome::Plays},
        {"MaterialNumberBeyondDouble",
         [](const Place& s) {
             const fs::path f = s.assets / "Materials/Materials.json";
             WriteText(f, ReplaceFirst(ReadText(f), "[", "[1e400, "));
         },
         {"Materials.json: line", "number overflow"},
         Outcome::Plays},
        {"DictionaryNumberBeyondDouble",
         [](const Place& s) {
             const fs::path f = s.assets / "Localization/Default.json";
             WriteText(f, ReplaceFirst(ReadText(f), "{", R"({"Broken": 1e400, )"));
         },
         {"Default.json", "number overflow", "Preload of 'Dictionary.Default' failed"},
         Outcome::Reports},
        // A size that does not fit a float, and a ground too large to bake.
        {"ColliderSizeBeyondFloat",
         [](const Place& s) {
             const fs::path f = s.assets / "Scenes/Level_01.scene";
             WriteText(f,
                       ReplaceFirst(ReadText(f), "\"size\": [\n        32,", "\"size\": [\n        1e308,"));
         },
         {"Level_01.scene: /roots/0/children/0/components/0: field 'size'", "within +-1000000"},
         Outcome::Plays},
        {"GroundTooLargeToBake",
         [](const Place& s) {
             const fs::path f = s.assets / "Scenes/Level_01.scene";
             WriteText(f, ReplaceFirst(ReadText(f), "\"size\": [\n        32,\n        1,\n        32",
                                       "\"size\": [\n        20000,\n        1,\n        20000"));
         },
         {"no navigation mesh for", "cells, more than"},
         Outcome::Plays},
        // Nesting that would overflow the stack of a writer or of the scene builder.
        {"SettingsNestedDeep",
         [](const Place& s) {
             WriteText(s.data / "settings.json",
                       R"({"Setting.User": {"GoldCount": 3}, "Deep": )" + Nested(100000, "[", "", "]") + "}");
         },
         {"settings.json", "nested deeper than 256 levels", "moved to"},
         Outcome::Plays,
         [](const Place& s) {
             ASSERT_TRUE(framework::GameEntry::Setting->Save());
             EXPECT_NO_THROW(nlohmann::json::parse(ReadText(s.data / "settings.json")));
         }},
        {"SceneNestedDeep",
         [](const Place& s) {
             WriteText(s.assets / "Scenes/Level_01.scene",
                       R"({"roots": [)" + Nested(100000, R"({"name": "n", "children": [)", "", "]}") + "]}");
         },
         {"Level_01.scene: line 1", "nested deeper than 256 levels", "could not be loaded"},
         Outcome::Reports},
        // Saved level ids outside the Level table (fifteen rows) are wrapped into it.
        {"LevelIdBelowTable",
         [](const Place& s) { WriteText(s.data / "settings.json", UserRecord(R"("LogicLevelId": -1)")); },
         {"stored level id -1 is outside the Level table's 15 rows; level 14 is played instead"},
         Outcome::Plays,
         [](const Place&) { EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 14); }},
        {"LevelIdAboveTable",
         [](const Place& s) { WriteText(s.data / "settings.json", UserRecord(R"("LogicLevelId": 999)")); },
         {"stored level id 999 is outside the Level table's 15 rows; level 9 is played instead"},
         Outcome::Plays,
         [](const Place&) { EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 999 % 15); }},
        {"LevelIdBeyondInt32",
         [](const Place& s) {
             WriteText(s.data / "settings.json", UserRecord(R"("LogicLevelId": 2147483648, "GoldCount": 9)"));
         },
         {"'LogicLevelId' is 2147483648, beyond the 32-bit range", "outside the Level table"},
         Outcome::Plays,
         [](const Place&) {
             EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 2147483647 % 15);
             EXPECT_EQ(KivSpace::GameEntry::User->GoldCount(), 9);
         }},
        // Loads that used to wait for ever.
        {"MissingFont",
         [](const Place& s) { fs::remove(s.assets / "Fonts/LiberationSans SDF.asset"); },
         {"Preload of 'Font.LiberationSans SDF' failed", "LiberationSans SDF.asset"},
         Outcome::Reports},
        {"MissingTextTable",
         [](const Place& s) { fs::remove(s.assets / "DataTables/Level.txt"); },
         {"Preload of 'DataTable.Level' failed", "Level.txt"},
         Outcome::Reports,
         {},
         KivSpace::ResourceMode::Editor},
        {"MissingLevelScene",
         [](const Place& s) { fs::remove(s.assets / "Scenes/Level_01.scene"); },
         {"Level_01.scene' could not be loaded"},
         Outcome::Reports},
        // One wrong-typed member keeps the rest of the record, and the next save keeps a copy.
        {"WrongTypedMember",
         [](const Place& s) {
             WriteText(s.data / "settings.json",
                       UserRecord(R"("LogicLevelId": "x", "UILevelId": 7, "GoldCount": 40)"));
         },
         {"settings.json: setting 'Setting.User': 'LogicLevelId' is a string, not a whole number; 0 kept"},
         Outcome::Plays,
         [](const Place& s) {
             EXPECT_EQ(KivSpace::GameEntry::User->GetUILevelId(), 7);
             EXPECT_EQ(KivSpace::GameEntry::User->GoldCount(), 40);
             const std::string before = ReadText(s.data / "settings.json");
             KivSpace::GameEntry::User->Save();
             EXPECT_EQ(ReadText(s.data / "settings.json.bak"), before);
             EXPECT_EQ(StoredInt(s.data, "GoldCount"), 40);
         }},
        // A save that can not be written is reported once, however often it is retried.
        {"SaveFails",
         // Where the temporary file must go there is a folder that is not empty: every write fails.
         [](const Place& s) { WriteText(s.data / "settings.json.tmp/in-the-way", "x"); },
         {},
         Outcome::Plays,
         [](const Place& s) {
             engine::LogCapture capture;
             KivSpace::GameEntry::User->AddGold(5);
             for (int i = 0; i < 300; ++i)
                 framework::GameEntry::Base->Frame(1.0f / 60.0f);
             EXPECT_EQ(capture.Count("Can not save settings to"), 1);
             EXPECT_GT(framework::GameEntry::Setting->FailedSaves(), 2);
             fs::remove_all(s.data / "settings.json.tmp");
             for (int i = 0; i < 3600 && framework::GameEntry::Setting->HasUnsavedChanges(); ++i)
                 framework::GameEntry::Base->Frame(1.0f / 60.0f);
             EXPECT_TRUE(capture.Contains("after"));
             EXPECT_EQ(StoredInt(s.data, "GoldCount"), 5);
         }},
        // Byte tables refuse what the text form refuses.
        {"ByteTableNaN",
         [](const Place& s) {
             std::string bytes = ReadText(s.baked / "DataTables/PlayerRenderMoveSpeed.bytes");
             framework::ByteReader r(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
             int32_t length = 0, id = 0;
             ASSERT_TRUE(r.Read(length) && r.Read(id));
             const float nan = std::nanf("");
             std::memcpy(bytes.data() + r.Position(), &nan, 4);
             WriteText(s.assets / "DataTables/PlayerRenderMoveSpeed.bytes", bytes);
         },
         {"PlayerRenderMoveSpeed.bytes: row 0 at byte", "Float is not a finite number."},
         Outcome::Plays},
        // The shown level number saturates.
        {"ShownLevelAtMaximum",
         [](const Place& s) {
             WriteText(s.data / "settings.json", UserRecord(R"("UILevelId": 2147483647)"));
         },
         {},
         Outcome::Plays,
         [](const Place& s) {
             KivSpace::Game::Instance()->FinishGame(KivSpace::GameFinish::Success);
             EXPECT_EQ(StoredInt(s.data, "UILevelId"), 2147483647);
             EXPECT_EQ(StoredInt(s.data, "LogicLevelId"), 1);
         }},
        // A link to a device is refused before it is read.
        {"SettingsLinkToDevice",
         [](const Place& s) { fs::create_symlink("/dev/zero", s.data / "settings.json"); },
         {"settings.json' is not a regular file", "moved to"},
         Outcome::Plays},
        // The last good copy stands in for a main file that is unusable.
        {"BackupUsedForDamagedFile",
         [](const Place& s) {
             WriteText(s.data / "settings.json.bak", UserRecord(R"("LogicLevelId": 2, "GoldCount": 11)"));
             WriteText(s.data / "settings.json", "{\"Setting.User\": {\"GoldCount\": ");
         },
         {"is unusable", "Settings read from the last good copy"},
         Outcome::Plays,
         [](const Place&) {
             EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 2);
             EXPECT_EQ(KivSpace::GameEntry::User->GoldCount(), 11);
         }},
    };
    return rows;
}

class BadFiles : public ::testing::TestWithParam<size_t> {};

TEST_P(BadFiles, EndWithAClearMessageAndAUsableGame) {
    const BadFile& row = Rows()[GetParam()];
    const fs::path root = KivTest::FreshTempDir(std::string("badfile-") + row.name);
    const Place setup{root / "data", root / "assets", KIV_BAKED_ASSETS_DIR};
    fs::create_directories(setup.data);
    fs::copy(KIV_SOURCE_ASSETS_DIR, setup.assets, fs::copy_options::recursive);
    row.write(setup);

    engine::LogCapture capture;
    {
        engine::Engine engine;
        KivSpace::GameOptions options;
        options.dataDirectory = setup.data;
        options.assetRoots = {setup.assets, setup.baked};
        options.resourceMode = row.mode;
        KivSpace::GameApp app(engine, options);
        ASSERT_TRUE(app.Start());
        // Bounded: far more frames than a good level load takes, far fewer than any wait for ever.
        int frames = 0;
        for (; frames < 3000; ++frames) {
            if (KivSpace::LoadFailed()) break;
            if (KivSpace::Game::HasInstance() &&
                KivSpace::Game::Instance()->State == KivSpace::GameState::Loaded)
                break;
            engine.Frame(1.0f / 60.0f);
        }
        if (row.outcome == Outcome::Plays) {
            EXPECT_FALSE(KivSpace::LoadFailed());
            ASSERT_TRUE(KivSpace::Game::HasInstance());
            EXPECT_EQ(KivSpace::Game::Instance()->State, KivSpace::GameState::Loaded) << "after " << frames;
        } else {
            ASSERT_TRUE(KivSpace::LoadFailed()) << "nothing reported after " << frames << " frames";
            EXPECT_TRUE(KivSpace::LoadFailurePanel::Instance()->Shown());
        }
        for (const std::string& message : row.messages)
            EXPECT_TRUE(capture.Contains(message)) << "no log line has: " << message;
        if (row.check) row.check(setup);
    }
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(EachKind, BadFiles, ::testing::Range<size_t>(0, Rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return Rows()[info.param].name;
                         });

// A failed level load leaves the game usable: the player's tap tries again, and a load that works
// then plays.
TEST(BadFilesRecovery, ATapOnTheFailurePanelLoadsTheLevelAgain) {
    const fs::path root = KivTest::FreshTempDir("badfile-retry");
    fs::copy(KIV_SOURCE_ASSETS_DIR, root / "assets", fs::copy_options::recursive);
    const fs::path scene = root / "assets/Scenes/Level_01.scene";
    const std::string good = ReadText(scene);
    fs::remove(scene);
    {
        engine::Engine engine;
        KivSpace::GameOptions options;
        options.dataDirectory = root / "data";
        options.assetRoots = {root / "assets", KIV_BAKED_ASSETS_DIR};
        KivSpace::GameApp app(engine, options);
        ASSERT_TRUE(app.Start());
        for (int i = 0; i < 600 && !KivSpace::LoadFailed(); ++i)
            engine.Frame(1.0f / 60.0f);
        ASSERT_TRUE(KivSpace::LoadFailed());
        WriteText(scene, good);
        KivSpace::LoadFailurePanel::Instance()->Retry();
        EXPECT_FALSE(KivSpace::LoadFailurePanel::Instance()->Shown());
        bool loaded = false;
        for (int i = 0; i < 600 && !loaded; ++i) {
            engine.Frame(1.0f / 60.0f);
            loaded = KivSpace::Game::Instance()->State == KivSpace::GameState::Loaded;
        }
        EXPECT_TRUE(loaded);
        EXPECT_EQ(KivSpace::LoadFailurePanel::Instance()->Failures(), 1);
    }
    fs::remove_all(root);
}

}  // namespace
