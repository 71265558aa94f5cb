/*
 * Checks the data table row classes at three depths: single rows parsed from hand-written
 * tab-separated lines, a small table read through DataTableService, and the shipped tables loaded
 * through the resource service as text and as bytes. CurveLine builds the rows of a hundred
 * values, and LoadedTables performs the shipped loads and gathers their failures for the tests to
 * assert on. Failed lookups and bad rows show up in the log as well as in results, so a test
 * creates its engine::LogCapture before the calls whose messages it expects.
 */
#include "engine/core/Log.h"
#include "framework/datatable/DataTableService.h"
#include "framework/resource/ResourceService.h"
#include "kiv/data/DRCameraScale.h"
#include "kiv/data/DREntity.h"
#include "kiv/data/DRLevel.h"
#include "kiv/data/DRPlayer.h"
#include "kiv/data/DRPlayerLevel.h"
#include "kiv/data/DRPlayerRenderLevel.h"
#include "kiv/data/DRPlayerRenderMoveSpeed.h"
#include "kiv/data/DRPlayerRenderScale.h"
#include "kiv/data/DRRenderMat.h"
#include "kiv/data/DRUIForm.h"
#include "kiv/data/DataRowTypes.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace KivSpace;

// A curve row line whose value at position k is value(k).
template <typename F>
std::string CurveLine(int id, F value) {
    // The leading tab leaves column 0 empty, the id is column 1 and the note column 2, so value(k)
    // lands in column k + 3: value(0) is Level1 in column 3, value(99) is Level100 in column 102.
    std::string line = fmt::format("\t{}\tnote", id);
    for (int k = 0; k < 100; ++k)
        line += fmt::format("\t{}", value(k));
    return line;
}

TEST(DataRows, TheLevelRowExampleReadsItsSceneRacersAndRenders) {
    DRLevel row;
    ASSERT_TRUE(row.ParseDataRow("\t7\ta note\tLevel_07\t1\t2\t0\t0\t11\t12\t13\t14"));
    EXPECT_EQ(row.Id(), 7);
    EXPECT_EQ(row.AssetName(), "Level_07");
    EXPECT_EQ(row.Player1(), 1);
    EXPECT_EQ(row.Player2(), 2);
    EXPECT_EQ(row.Player3(), 0);
    EXPECT_EQ(row.Player4(), 0);
    EXPECT_EQ(row.Render1(), 11);
    EXPECT_EQ(row.Render4(), 14);
    // Slots 3 and 4 hold player 0 and still count: PlayerCount is the number of slots, not of
    // racers, so callers have to skip the zeros themselves.
    EXPECT_EQ(row.PlayerCount(), 4);
    EXPECT_EQ(row.RenderCount(), 4);
    // GetRender numbers slots from 1 and GetRenderAt from 0, so slot 3 must give 13 through both.
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(row.GetRender(slot), 10 + slot);
        EXPECT_EQ(row.GetRenderAt(slot - 1), 10 + slot);
    }
}

TEST(DataRows, QuotedColumnsParseAsIfBare) {
    DRLevel bare, quoted;
    ASSERT_TRUE(bare.ParseDataRow("\t7\ta note\tLevel_07\t1\t2\t0\t0\t11\t12\t13\t14"));
    // Even the empty leading column is quoted here. A parser that kept the quotes would fail on
    // the id and the numbers, and would leave them inside the scene name.
    ASSERT_TRUE(quoted.ParseDataRow(
        "\"\"\t\"7\"\t\"a note\"\t\"Level_07\"\t\"1\"\t\"2\"\t\"0\"\t\"0\"\t\"11\"\t\"12\"\t\"13\"\t\"14\""));
    EXPECT_EQ(quoted.Id(), bare.Id());
    EXPECT_EQ(quoted.FieldValues(), bare.FieldValues());

    DRUIForm form;
    // Bare and quoted columns mixed in one line, with an empty note; the booleans are accepted in
    // lower and upper case.
    ASSERT_TRUE(form.ParseDataRow("\t100\t\t\"HomeForm\"\t\"Default\"\t\"false\"\t\"TRUE\""));
    EXPECT_EQ(form.AssetName(), "HomeForm");
    EXPECT_FALSE(form.AllowMultiInstance());
    EXPECT_TRUE(form.PauseCoveredUIForm());
}

TEST(DataRows, LevelLookupsFailOutsideTheirRangeWithTheirErrors) {
    DRLevel row;
    ASSERT_TRUE(row.ParseDataRow("\t0\t\tLevel_01\t100\t101\t102\t103\t1\t2\t3\t4"));
    // Index 2 and id 3 are the same slot; mixing up the two numberings would read a neighbour, 101
    // or 103, which is why the four players differ.
    EXPECT_EQ(row.GetPlayerAt(2), row.Player3());
    EXPECT_EQ(row.GetPlayer(3), row.Player3());
    EXPECT_EQ(row.GetPlayerAt(0), 100);
    EXPECT_EQ(row.GetPlayer(4), 103);

    // Has to exist before the array below, because the failing lookups run while that array is
    // initialised.
    engine::LogCapture capture;
    struct Case {
        int value;
        const char* message;
    };
    const Case cases[] = {
        {row.GetPlayer(0), "GetPlayer with invalid id '0'."},
        {row.GetPlayer(5), "GetPlayer with invalid id '5'."},
        {row.GetPlayerAt(-1), "GetPlayerAt with invalid index '-1'."},
        {row.GetPlayerAt(4), "GetPlayerAt with invalid index '4'."},
        {row.GetRender(100), "GetRender with invalid id '100'."},
        {row.GetRenderAt(4), "GetRenderAt with invalid index '4'."},
    };
    // A failed lookup returns 0, which is also what an empty slot holds, so only the logged error
    // tells the two apart.
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, 0) << c.message;
        EXPECT_TRUE(capture.Contains(c.message, spdlog::level::err)) << c.message;
    }
}

TEST(DataRows, CurveLookupsCoverLevelsOneToAHundred) {
    DRPlayerLevel exp;
    // Level N holds 999 + N, so an answer shows which level was read: level 37, at index 36, is
    // 1036.
    ASSERT_TRUE(exp.ParseDataRow(CurveLine(1, [](int k) { return 1000 + k; })));
    EXPECT_EQ(exp.LevelCount(), 100);
    EXPECT_EQ(exp.GetLevelAt(0), 1000);
    EXPECT_EQ(exp.GetLevelAt(99), 1099) << "GetLevelAt(99) is Level100";
    EXPECT_EQ(exp.GetLevel(100), 1099);
    EXPECT_EQ(exp.GetLevel(37), 1036);
    EXPECT_EQ(exp.Levels()[36], 1036);
    // The -1 is a marker no level holds: a failed try must return false and leave the caller's
    // variable as it was.
    int value = -1;
    EXPECT_FALSE(exp.TryGetLevelAt(100, value));
    EXPECT_EQ(value, -1);

    engine::LogCapture capture;
    // The two numberings fail at different ends: 100 is a good id but one past the last index, and
    // 0 is a good index but one below the first id.
    EXPECT_EQ(exp.GetLevelAt(100), 0);
    EXPECT_EQ(exp.GetLevelAt(-1), 0);
    EXPECT_EQ(exp.GetLevel(0), 0);
    EXPECT_EQ(exp.GetLevel(101), 0);
    EXPECT_TRUE(capture.Contains("GetLevelAt with invalid index '100'.", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("GetLevelAt with invalid index '-1'.", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("GetLevel with invalid id '0'.", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("GetLevel with invalid id '101'.", spdlog::level::err));

    DRCameraScale zoom;
    // The values run from 0.5 to 99.5. Halves are exact in a float, so plain equality is enough.
    ASSERT_TRUE(zoom.ParseDataRow(CurveLine(2, [](int k) { return fmt::format("{}.5", k); })));
    EXPECT_EQ(zoom.GetLevelAt(99), 99.5f);
    EXPECT_EQ(zoom.GetLevel(1), 0.5f);
}

TEST(DataRows, ACurveRowNeedsAllHundredValuesOfItsType) {
    std::string error;
    DRPlayerRenderLevel bodies;
    std::string line = CurveLine(1, [](int k) { return 20001 + k / 10; });
    // Cutting at the last tab drops the final value together with its separator, leaving 99
    // values. Columns are counted from 0 in the message, so the absent one is 3 + 99 = 102.
    EXPECT_FALSE(bodies.ParseDataRow(line.substr(0, line.rfind('\t')), &error));
    EXPECT_EQ(error, "column 102 (Level100) is missing");
    // Position 50 is Level51 in column 50 + 3 = 53. An int column refuses 1.5 instead of cutting
    // it down to 1.
    EXPECT_FALSE(bodies.ParseDataRow(CurveLine(1, [](int k) { return k == 50 ? "1.5" : "3"; }), &error));
    EXPECT_EQ(error, "column 53 (Level51) '1.5' is not a valid int");
    DRPlayerRenderMoveSpeed speeds;
    // The reverse is allowed: a whole number is valid text for a float column.
    EXPECT_TRUE(speeds.ParseDataRow(CurveLine(1, [](int) { return "5"; }), &error)) << error;
}

TEST(DataRows, ABadColumnFailsItsRowAndTheNextRowIsStillRead) {
    framework::DataTableService service;
    RegisterDataRowTypes(service);
    engine::LogCapture capture;
    // Counting the empty column as 0, "soon" stands in column 7, where IdleTime expects a float.
    const std::string bad = "\t101\tAI\t101\t101\t6\t0.6\tsoon\t1.5\t2.5\t8\t1.5\t0.3\t3\t8\t2\t1\t2\t2\t2";
    const auto* table = service.CreateDataTable(
        "Player",
        "#\tPlayer\n" + bad +
            "\n\t102\tAI\t102\t102\t7\t0.5\t1.5\t2\t3\t10\t2\t0.4\t3.5\t10\t2.5\t1\t2\t3\t2\n",
        framework::DataTableFormat::Text, "Player.txt");
    // One bad row does not fail the whole table: it is still returned, holding the rows that
    // parsed.
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(capture.Contains("Can not parse data row string '" + bad + "'.", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("Player.txt:2: column 7 (IdleTime) 'soon' is not a valid float"));
    // The table was created by the name "Player" and is found here by its row class, a link made
    // by RegisterDataRowTypes.
    const DRPlayer* player = service.GetDataTable<DRPlayer>()->GetDataRow(102);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(table->Count(), 1);
    EXPECT_EQ(player->TypeID(), 102);
    EXPECT_EQ(player->Check(), 7);
    EXPECT_FLOAT_EQ(player->PursuitTime(), 3.5f);
    // The last four columns are 1, 2, 3, 2, so AuotAdd and PlayerRenderLevelID differ from their
    // neighbours and a shift by one column would show.
    EXPECT_EQ(player->AuotAdd(), 1);
    EXPECT_EQ(player->PlayerRenderLevelID(), 3);
    EXPECT_EQ(player->PlayerSpeedID(), 2);
}

TEST(DataRows, RowClassesListTheirColumnsInTableOrder) {
    // The auto return type makes a copy of the list, so it outlives the temporary rows passed in
    // below.
    auto names = [](const framework::DataRowBase& row) { return row.FieldNames(); };
    using Names = std::vector<std::string>;
    // The id and the note are not listed, so the first name belongs to column 3. These are the
    // names that parse errors quote.
    EXPECT_EQ(names(DRLevel{}), (Names{"AssetName", "Player1", "Player2", "Player3", "Player4", "Render1",
                                       "Render2", "Render3", "Render4"}));
    EXPECT_EQ(names(DRPlayer{}),
              (Names{"TypeID", "EntityID", "Check", "MinCheckRandom", "IdleTime", "AttractProtectedTime",
                     "EscapTime", "EscapDistance", "EscapProtectedTime", "PursuitRandom", "PursuitTime",
                     "PursuitDistance", "PursuitProtectedTime", "AuotAdd", "PlayerLevelID",
                     "PlayerRenderLevelID", "PlayerSpeedID"}));
    EXPECT_EQ(names(DRRenderMat{}), (Names{"MatType"}));
    EXPECT_EQ(names(DREntity{}), (Names{"AssetName"}));
    EXPECT_EQ(names(DRUIForm{}),
              (Names{"AssetName", "UIGroupName", "AllowMultiInstance", "PauseCoveredUIForm"}));
    // Curve names count from 1 while the list counts from 0, so entry 36 is Level37.
    const Names curve = names(DRPlayerRenderScale{});
    ASSERT_EQ(curve.size(), 100u);
    EXPECT_EQ(curve.front(), "Level1");
    EXPECT_EQ(curve[36], "Level37");
    EXPECT_EQ(curve.back(), "Level100");
}

// Every shipped table, loaded the way the game loads it: through the resource service.
struct LoadedTables {
    // Declared before the service, which is given its address: members are destroyed in reverse
    // order, so the resources outlive their user.
    framework::ResourceService resources;
    framework::DataTableService service{&resources};
    std::vector<std::string> failures;

    explicit LoadedTables(const char* extension) {
        resources.AddRoot(KIV_SOURCE_ASSETS_DIR);
        resources.AddRoot(KIV_BAKED_ASSETS_DIR);
        RegisterDataRowTypes(service);
        for (const std::string_view name : kDataTableNames) {
            // No success callback is given. The failure callback captures this, so the object must
            // stay at its address while a load is pending.
            service.LoadDataTable(
                std::string(name), fmt::format("Assets/GameMain/DataTables/{}.{}", name, extension), 100,
                {nullptr, [this](const std::string& table, const std::string&, const std::string& error) {
                     failures.push_back(table + ": " + error);
                 }});
        }
        // One update must finish the loads, since the tests read the tables as soon as the
        // constructor returns.
        resources.Update();
    }
};

TEST(DataRows, EveryShippedTableReadsTheSameFromTextAndBytes) {
    // Created before both loads because a bad row is logged and dropped while its table still
    // loads; the failures lists alone could miss it.
    engine::LogCapture capture;
    LoadedTables text("txt");
    LoadedTables bytes("bytes");
    // Calling front() on an empty list would be undefined, but the message is evaluated only when
    // the expectation fails, and then the list has an entry.
    EXPECT_TRUE(text.failures.empty()) << text.failures.front();
    EXPECT_TRUE(bytes.failures.empty()) << bytes.failures.front();
    EXPECT_FALSE(capture.Contains("", spdlog::level::err)) << "no shipped row fails to parse";

    for (const std::string_view name : kDataTableNames) {
        const framework::DataTableBase* fromText = text.service.GetDataTableBase(name);
        const framework::DataTableBase* fromBytes = bytes.service.GetDataTableBase(name);
        ASSERT_NE(fromText, nullptr) << name;
        ASSERT_NE(fromBytes, nullptr) << name;
        // Two empty tables would compare as equal, so at least one row is required.
        EXPECT_GT(fromText->Count(), 0) << name;
        ASSERT_EQ(fromText->Count(), fromBytes->Count()) << name;
        // Rows are paired by position, so both forms must agree on order as well as content. The
        // equal counts asserted above keep the index valid for both tables.
        for (int i = 0; i < fromText->Count(); ++i) {
            const framework::DataRowBase* a = fromText->GetDataRowBaseAt(i);
            const framework::DataRowBase* b = fromBytes->GetDataRowBaseAt(i);
            EXPECT_EQ(a->Id(), b->Id()) << name << " row " << i;
            EXPECT_EQ(a->FieldValues(), b->FieldValues()) << name << " row " << a->Id();
        }
    }
}

TEST(DataRows, ShippedTablesHoldEveryRowTheGameLooksUp) {
    LoadedTables loaded("txt");
    const auto& dt = loaded.service;
    const auto* levels = dt.GetDataTable<DRLevel>();
    const auto* players = dt.GetDataTable<DRPlayer>();
    const auto* entities = dt.GetDataTable<DREntity>();
    const auto* exp = dt.GetDataTable<DRPlayerLevel>();
    const auto* bodies = dt.GetDataTable<DRPlayerRenderLevel>();
    const auto* speeds = dt.GetDataTable<DRPlayerRenderMoveSpeed>();
    const auto* scales = dt.GetDataTable<DRPlayerRenderScale>();
    const auto* zooms = dt.GetDataTable<DRCameraScale>();
    const auto* mats = dt.GetDataTable<DRRenderMat>();
    const auto* forms = dt.GetDataTable<DRUIForm>();
    // The tables are dereferenced from here on without further checks, so a missing one has to end
    // the test.
    ASSERT_TRUE(levels && players && entities && exp && bodies && speeds && scales && zooms && mats && forms);

    // Levels: ids 0..N-1 without gaps (progress wraps modulo N), the player's racer in slot 1.
    ASSERT_GE(levels->Count(), 5);
    // GetDataRow takes an id, not a position. With Count rows, finding each id from 0 to Count - 1
    // leaves no room for a gap.
    for (int id = 0; id < levels->Count(); ++id) {
        const DRLevel* level = levels->GetDataRow(id);
        ASSERT_NE(level, nullptr) << "Level row " << id;
        EXPECT_EQ(level->Player1(), 100);
        int racers = 0;
        for (int index = 0; index < level->PlayerCount(); ++index) {
            const int player = level->GetPlayerAt(index);
            // Zero marks an empty slot, so the render column beside it is not checked either.
            if (player == 0) continue;
            ++racers;
            EXPECT_TRUE(players->HasDataRow(player)) << "Level " << id << " racer " << player;
            const int render = level->GetRenderAt(index);
            // One render id selects both the body curve and the camera zoom curve, so it needs a
            // row in each table.
            EXPECT_TRUE(bodies->HasDataRow(render) && zooms->HasDataRow(render)) << "Level " << id;
        }
        EXPECT_GE(racers, 3) << "the player's racer and at least two computer racers";
    }

    // Racer kinds: the row id is the PlayerType, and every id they carry names a row.
    for (int type = 100; type <= 104; ++type) {
        const DRPlayer* player = players->GetDataRow(type);
        ASSERT_NE(player, nullptr) << type;
        EXPECT_EQ(player->TypeID(), type);
        EXPECT_TRUE(entities->HasDataRow(player->EntityID())) << type;
        // PlayerLevelID likewise serves two tables, the exp steps and the scale curve.
        EXPECT_TRUE(exp->HasDataRow(player->PlayerLevelID())) << type;
        EXPECT_TRUE(scales->HasDataRow(player->PlayerLevelID())) << type;
        EXPECT_TRUE(bodies->HasDataRow(player->PlayerRenderLevelID())) << type;
        EXPECT_TRUE(speeds->HasDataRow(player->PlayerSpeedID())) << type;
        // A guard's entity type is its racer kind plus 10000, so kind 101 needs entity row 10101.
        EXPECT_TRUE(entities->HasDataRow(type + 10000)) << "guard of racer kind " << type;
        EXPECT_GE(player->MinCheckRandom(), 0.0f);
        EXPECT_LE(player->MinCheckRandom(), 1.0f);
        EXPECT_GE(player->PursuitRandom(), 0.0f);
        EXPECT_LE(player->PursuitRandom(), 1.0f);
    }
    EXPECT_TRUE(exp->HasDataRow(1000) && scales->HasDataRow(1000)) << "the checkpoint guards' rows";

    // Every body a racer can wear has an asset and a material set (MatType 100 x N, N in 1..16).
    for (const DRPlayerRenderLevel* row : bodies->GetAllDataRows()) {
        // The curve values are ids themselves: each body number must name both an entity row and a
        // material row.
        for (const int body : row->Levels()) {
            EXPECT_TRUE(entities->HasDataRow(body)) << body;
            const DRRenderMat* mat = mats->GetDataRow(body);
            ASSERT_NE(mat, nullptr) << body;
            EXPECT_TRUE(mat->MatType() % 100 == 0 && mat->MatType() >= 100 && mat->MatType() <= 1600) << body;
        }
    }

    // The fixed entity type ids the game shows by number.
    std::vector<int> fixed = {1000, 1001, 30001, 30002, 30003};
    // Both id ranges include their ends, adding 5 and 14 ids to the five above.
    for (int id = 50001; id <= 50005; ++id)
        fixed.push_back(id);
    for (int id = 60001; id <= 60014; ++id)
        fixed.push_back(id);
    for (const int id : fixed)
        EXPECT_TRUE(entities->HasDataRow(id)) << "Entity row " << id;

    for (int id = 100; id <= 103; ++id) {
        const DRUIForm* form = forms->GetDataRow(id);
        ASSERT_NE(form, nullptr) << id;
        EXPECT_EQ(form->UIGroupName(), "Default");
    }

    // Curves grow the way play expects: positive exp steps, speeds and zoom never shrinking.
    for (const DRPlayerLevel* row : exp->GetAllDataRows())
        for (const int step : row->Levels())
            EXPECT_GT(step, 0) << "PlayerLevel " << row->Id();
    // The loop starts at 1 so that k - 1 is valid. Equal neighbours pass, so a curve may stay flat
    // but not fall.
    for (const DRPlayerRenderMoveSpeed* row : speeds->GetAllDataRows())
        for (int k = 1; k < 100; ++k)
            EXPECT_GE(row->GetLevelAt(k), row->GetLevelAt(k - 1)) << row->Id();
    for (const DRCameraScale* row : zooms->GetAllDataRows()) {
        // A first value of at least 1 and no later drop together keep the whole zoom row at 1 or
        // more.
        EXPECT_GE(row->GetLevelAt(0), 1.0f);
        for (int k = 1; k < 100; ++k)
            EXPECT_GE(row->GetLevelAt(k), row->GetLevelAt(k - 1)) << row->Id();
    }
}

}  // namespace
