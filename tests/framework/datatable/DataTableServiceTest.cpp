/*
 * Checks how DataTableService turns text or byte data into typed, id-keyed rows. A table name
 * selects a row class registered beforehand; each line or record is then parsed into a row of that
 * class, and a bad one is logged and left out while the rest of the table is kept. Two small row
 * classes stand in for game data, and most cases share one sample text. Tables are created
 * directly from memory or loaded through a ResourceService, where the answer arrives in a later
 * resource update.
 */
#include "framework/datatable/DataTableService.h"

#include "engine/core/Log.h"
#include "framework/TempDir.h"
#include "framework/datatable/ByteReader.h"
#include "framework/datatable/DataRow.h"
#include "framework/resource/ResourceService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using framework::DataTableFormat;
using framework::DataTableService;

// A row of every field type, with a lookup built after parsing, as the game's rows have.
class DRTestItem final : public framework::DataRow<DRTestItem> {
public:
    const std::string& Name() const { return m_name; }
    int Count() const { return m_count; }
    float Weight() const { return m_weight; }
    bool Enabled() const { return m_enabled; }
    // Stays -1 until BuildLookups has run, which tells a row with its lookups built from one
    // without.
    int NameLength() const { return m_nameLength; }

    // Lists the fields in column order, so moving a line changes which column feeds which field.
    // Columns count from 0: the marker column, Id and a note take 0 to 2, and Name, Count, Weight
    // and Enabled take 3 to 6. The template parameter Self lets the same list serve const and
    // non-const rows.
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(framework::FieldName{"Name"}, self.m_name);
        visit(framework::FieldName{"Count"}, self.m_count);
        visit(framework::FieldName{"Weight"}, self.m_weight);
        visit(framework::FieldName{"Enabled"}, self.m_enabled);
    }

private:
    // BuildLookups is private, so the base class needs this to call it.
    friend class framework::DataRow<DRTestItem>;
    // Derived from m_name, so it has to run after the fields are filled, for text and byte rows
    // alike.
    void BuildLookups() { m_nameLength = static_cast<int>(m_name.size()); }

    std::string m_name;
    int32_t m_count = 0;
    float m_weight = 0.0f;
    bool m_enabled = false;
    int m_nameLength = -1;
};

// A second registered class whose table is never created here, used to show that lookups by row
// type are kept apart. It has nothing to derive and so no BuildLookups.
class DRTestOther final : public framework::DataRow<DRTestOther> {
public:
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(framework::FieldName{"Value"}, self.m_value);
    }

private:
    int32_t m_value = 0;
};

constexpr const char* kItems =
    "#\tTestItem table\n"
    "#\tId\t\tName\tCount\tWeight\tEnabled\n"
    "\t1\tfirst\tSword\t3\t1.5\tTrue\r\n"
    "\n"
    "\t2\tbad weight\tShield\t1\theavy\tFalse\n"
    "\t3\t\"quoted\"\t\"Bow\"\t\"7\"\t\"0.25\"\t\"false\"\n";

class DataTableServiceTest : public testing::Test {
protected:
    // The prefix and the registered names have to agree: table "TestItem" is looked up as
    // "Test.DR" + "TestItem". A row class that isn't registered under that full name makes the
    // creation fail.
    DataTableServiceTest() {
        service.SetRowClassPrefix("Test.DR");
        service.RegisterRowType<DRTestItem>("Test.DRTestItem");
        service.RegisterRowType<DRTestOther>("Test.DRTestOther");
    }
    DataTableService service;
};

TEST_F(DataTableServiceTest, TableNamesBindToTheRowClassNamedBeforeTheFirstUnderscore) {
    std::string rowClass, ownName;
    // The first underscore divides the name: "TestItem" gets the prefix and becomes the row class,
    // and the remainder "Hard_2" keeps its own underscore.
    ASSERT_TRUE(DataTableService::SplitTableName("TestItem_Hard_2", "Test.DR", rowClass, ownName));
    EXPECT_EQ(rowClass, "Test.DRTestItem");
    EXPECT_EQ(ownName, "Hard_2");

    ASSERT_NE(service.CreateDataTable("TestItem", kItems, DataTableFormat::Text), nullptr);
    // Same row class, other own name, so both tables exist side by side.
    ASSERT_NE(service.CreateDataTable("TestItem_Hard", "\t9\t\tAxe\t1\t2.0\tTrue\n", DataTableFormat::Text),
              nullptr);
    EXPECT_TRUE(service.HasDataTable<DRTestItem>());
    EXPECT_TRUE(service.HasDataTable<DRTestItem>("Hard"));
    // Registering a row class does not create a table for it.
    EXPECT_FALSE(service.HasDataTable<DRTestOther>());
    EXPECT_EQ(service.GetDataTable<DRTestItem>()->Count(), 2);
    EXPECT_EQ(service.GetDataTable<DRTestItem>("Hard")->GetDataRow(9)->Name(), "Axe");
    EXPECT_EQ(service.GetDataTableBase("TestItem_Hard")->RowClassName(), "Test.DRTestItem");
}

TEST_F(DataTableServiceTest, InvalidNamesAndUnknownRowClassesAreRefusedWithTheirWarnings) {
    engine::LogCapture capture;
    // Neither name has anything before the first underscore, so there is no row class to look for.
    // "Missing_Hard" below passes that check and fails one step later, at the lookup of its class.
    EXPECT_EQ(service.CreateDataTable("", kItems, DataTableFormat::Text), nullptr);
    EXPECT_EQ(service.CreateDataTable("_Hard", kItems, DataTableFormat::Text), nullptr);
    EXPECT_EQ(capture.Count("Data table name is invalid."), 2);
    EXPECT_EQ(service.CreateDataTable("Missing_Hard", kItems, DataTableFormat::Text), nullptr);
    EXPECT_TRUE(capture.Contains("[DataTable] Can not get data row type with class name 'Test.DRMissing'.",
                                 spdlog::level::warn));
    EXPECT_EQ(service.Count(), 0);
}

TEST_F(DataTableServiceTest, ABadRowIsReportedWithItsFileAndLineAndTheNextRowIsStillRead) {
    engine::LogCapture capture;
    // CreateDataTable returns the untyped base. The cast holds because the name "TestItem" binds
    // to DRTestItem, and it is needed to reach the typed rows.
    const auto* table = static_cast<const framework::DataTable<DRTestItem>*>(
        service.CreateDataTable("TestItem", kItems, DataTableFormat::Text, "DataTables/TestItem.txt"));
    ASSERT_NE(table, nullptr);

    // The row is quoted without its line end, and a second text below gives the file, line, column
    // and field.
    EXPECT_TRUE(capture.Contains(
        "[DataTable] Can not parse data row string '\t2\tbad weight\tShield\t1\theavy\tFalse'.",
        spdlog::level::err));
    EXPECT_TRUE(
        capture.Contains("DataTables/TestItem.txt:5: column 5 (Weight) 'heavy' is not a valid float"));
    // The refused row leaves no entry behind, not even an empty one under its id.
    ASSERT_EQ(table->Count(), 2);
    EXPECT_FALSE(table->HasDataRow(2));

    // Rows keep the file's order; quotes and the CR of a CRLF line end do not reach the values.
    const auto rows = table->GetAllDataRows();
    EXPECT_EQ(rows[0]->Id(), 1);
    EXPECT_EQ(rows[0]->Name(), "Sword");
    EXPECT_TRUE(rows[0]->Enabled());
    EXPECT_EQ(rows[0]->NameLength(), 5) << "lookups are built after parsing";
    const DRTestItem* bow = table->GetDataRow(3);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->Name(), "Bow");
    // The file has this number in quotes; they are gone before the int is parsed.
    EXPECT_EQ(bow->Count(), 7);
    EXPECT_EQ(bow->Weight(), 0.25f);
    EXPECT_FALSE(bow->Enabled());
    // An unknown id gives null, so callers have to check before they use the row.
    EXPECT_EQ(table->GetDataRow(42), nullptr);
}

// The heading line names the field of each column: one that is not the row's field is a column
// read as something else than the file says (or not read), and warns; the rows are read as before.
TEST_F(DataTableServiceTest, AHeadingThatIsNotTheRowsFieldWarnsWithTheFileAndLine) {
    struct Case {
        const char* headings;
        std::vector<std::string> warnings;
    };
    // Each case gives a heading line and the exact warnings for it: a matching heading, a misspelt
    // one, one past the last field, and one that is absent. The note column has an empty heading
    // in the first case and draws no warning.
    const Case cases[] = {
        {"#\tId\t\tName\tCount\tWeight\tEnabled", {}},
        {"#\tId\t\tName\tCuont\tWeight\tEnabled",
         {"[DataTable] T.txt:2: column 4 is headed 'Cuont', but the row reads it as 'Count'"}},
        {"#\tId\t\tName\tCount\tWeight\tEnabled\tColour",
         {"[DataTable] T.txt:2: column 7 is headed 'Colour', but the row reads no field there"}},
        {"#\tId\t\tName\tCount\tWeight", {"[DataTable] T.txt:2: column 6 (Enabled) has no heading"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headings);
        // A fresh service for each case, since a table name that already exists would be refused.
        DataTableService tables;
        tables.SetRowClassPrefix("Test.DR");
        tables.RegisterRowType<DRTestItem>("Test.DRTestItem");
        const std::string text =
            std::string("#\tTestItem table\n") + c.headings + "\n\t1\t\tSword\t3\t1.5\tTrue\n";
        engine::LogCapture capture;
        const auto* table = tables.CreateDataTable("TestItem", text, DataTableFormat::Text, "T.txt");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Count(), 1);
        // Gathers just the warnings and compares the whole list, so a surplus warning fails as
        // much as a missing one.
        std::vector<std::string> warnings;
        for (const auto& line : capture.Lines())
            if (line.level == spdlog::level::warn) warnings.push_back(line.text);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST_F(DataTableServiceTest, RowsWithMissingOrSurplusColumnsFailAndKeepTheirOldValues) {
    DRTestItem row;
    ASSERT_TRUE(row.ParseDataRow("\t5\t\tKnife\t2\t0.5\tTrue"));
    std::string error;
    // The line ends after Weight, so column 6 does not exist.
    EXPECT_FALSE(row.ParseDataRow("\t6\t\tKnife\t2\t0.5", &error));
    EXPECT_EQ(error, "column 6 (Enabled) is missing");
    // A seventh column with text in it is an error, unlike the empty ones further down.
    EXPECT_FALSE(row.ParseDataRow("\t6\t\tKnife\t2\t0.5\tTrue\textra", &error));
    EXPECT_NE(error.find("past the last field"), std::string::npos);
    EXPECT_FALSE(row.ParseDataRow("\tsix\t\tKnife\t2\t0.5\tTrue", &error));
    EXPECT_NE(error.find("(Id)"), std::string::npos);
    // Empty trailing columns, as spreadsheets write them, are not surplus.
    EXPECT_TRUE(row.ParseDataRow("\t6\t\tFork\t2\t0.5\tTrue\t\t", &error)) << error;
    EXPECT_EQ(row.Id(), 6);

    // Id and Name are valid and come before the bad Count, yet the row keeps 6 and "Fork". A parse
    // must therefore not change the row until the whole line has been accepted.
    EXPECT_FALSE(row.ParseDataRow("\t7\t\tSpoon\tmany\t0.5\tTrue"));
    EXPECT_EQ(row.Id(), 6);
    EXPECT_EQ(row.Name(), "Fork");
}

TEST_F(DataTableServiceTest, ByteTablesReadEachLengthPrefixedRecordAndSkipABadOne) {
    framework::ByteWriter file;
    // Frames a record as its length followed by its bytes. The length is what lets the reader find
    // the next record when the content of this one is bad.
    auto addRecord = [&file](const std::string& record) {
        file.Write7BitEncodedInt32(static_cast<int32_t>(record.size()));
        file.WriteRaw(record);
    };
    DRTestItem source;
    ASSERT_TRUE(source.ParseDataRow("\t1\t\tSword\t3\t1.5\tTrue"));
    framework::ByteWriter record;
    source.WriteBytes(record);
    addRecord(record.Bytes());
    // The id is the first field of a record, so this one fails at once. It is the second record,
    // reported as row 1 because records count from 0.
    addRecord(std::string("\xFF\xFF\xFF\xFF\xFF\x01", 6));  // an id with a sixth group
    ASSERT_TRUE(source.ParseDataRow("\t3\t\tBow\t7\t0.25\tFalse"));
    // The writer appends, so without this the second record would still begin with the bytes of
    // the first.
    record.Clear();
    source.WriteBytes(record);
    addRecord(record.Bytes());
    // One byte for the id, one for the name's length and two letters: the cut falls inside "Bow".
    // This record and the next repeat id 3, but they must fail as unreadable, not as duplicates.
    addRecord(record.Bytes().substr(0, 4));  // a record cut short
    addRecord(record.Bytes() + "x");         // a record with a byte too many

    engine::LogCapture capture;
    const auto* table = static_cast<const framework::DataTable<DRTestItem>*>(
        service.CreateDataTable("TestItem", file.Bytes(), DataTableFormat::Bytes, "TestItem.bytes"));
    ASSERT_NE(table, nullptr);
    // The overlong id, the cut record and the one with a spare byte; the two good records around
    // them are kept.
    EXPECT_EQ(capture.Count("Can not parse data row bytes."), 3);
    EXPECT_TRUE(capture.Contains("TestItem.bytes: row 1 at byte"));
    EXPECT_TRUE(capture.Contains("7 bit encoded int is invalid."));
    EXPECT_TRUE(capture.Contains("bytes left over"));
    ASSERT_EQ(table->Count(), 2);
    EXPECT_EQ(table->GetDataRow(1)->Name(), "Sword");
    EXPECT_EQ(table->GetDataRow(3)->Weight(), 0.25f);
    // Byte rows get their lookups built too: "Bow" has three letters.
    EXPECT_EQ(table->GetDataRow(3)->NameLength(), 3);
}

TEST_F(DataTableServiceTest, BrokenFramingKeepsTheRowsBeforeIt) {
    DRTestItem source;
    ASSERT_TRUE(source.ParseDataRow("\t1\t\tSword\t3\t1.5\tTrue"));
    framework::ByteWriter record;
    source.WriteBytes(record);
    framework::ByteWriter file;
    file.Write7BitEncodedInt32(static_cast<int32_t>(record.Bytes().size()));
    file.WriteRaw(record.Bytes());
    // Once a length is wrong there is no telling where the next record starts, so reading ends
    // here. The table is still returned with the row already read.
    file.Write7BitEncodedInt32(200);  // longer than what follows
    file.WriteRaw("abc");

    engine::LogCapture capture;
    const auto* table =
        service.CreateDataTable("TestItem", file.Bytes(), DataTableFormat::Bytes, "TestItem.bytes");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Count(), 1);
    EXPECT_TRUE(capture.Contains("runs past the end of the file"));
}

TEST_F(DataTableServiceTest, ADuplicateIdKeepsTheFirstRowAndATableIsCreatedOnce) {
    engine::LogCapture capture;
    const auto* table =
        service.CreateDataTable("TestItem", "\t1\t\tSword\t3\t1.5\tTrue\n\t1\t\tCopy\t3\t1.5\tTrue\n",
                                DataTableFormat::Text, "items.txt");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Count(), 1);
    EXPECT_TRUE(capture.Contains("items.txt:2: row id 1 is already in data table 'TestItem'"));
    // A second creation under the same name returns null even though its text is usable. The table
    // has to be destroyed first.
    EXPECT_EQ(service.CreateDataTable("TestItem", kItems, DataTableFormat::Text), nullptr);
    EXPECT_TRUE(capture.Contains("Data table 'TestItem' already exists."));
    EXPECT_TRUE(service.DestroyDataTable("TestItem"));
    EXPECT_FALSE(service.HasDataTable<DRTestItem>());
}

TEST(DataTableService, LoadDataTableAnswersFromALaterResourceUpdate) {
    kivtest::TempDir dir;
    // Stored under the temporary root without the "Assets/GameMain/" part that the load calls use,
    // so the resource service has to map that prefix onto the root.
    dir.Write("DataTables/TestItem.txt", kItems);
    framework::ResourceService resources;
    resources.AddRoot(dir.Path());
    DataTableService service(&resources);
    service.SetRowClassPrefix("Test.DR");
    service.RegisterRowType<DRTestItem>("Test.DRTestItem");

    std::vector<std::string> results;
    // Both callbacks write into one list, which shows the order of the answers as well as their
    // outcome.
    framework::LoadDataTableCallbacks callbacks{
        [&](const std::string& name, const std::string&, float) { results.push_back("ok " + name); },
        [&](const std::string& name, const std::string&, const std::string& error) {
            results.push_back("failed " + name + ": " + error);
        }};
    engine::LogCapture capture;
    // Three requests with three outcomes: a good table, a registered class whose file does not
    // exist, and a file that exists but a class that was never registered.
    service.LoadDataTable("TestItem", "Assets/GameMain/DataTables/TestItem.txt", 100, callbacks);
    service.LoadDataTable("TestOther", "Assets/GameMain/DataTables/TestOther.txt", 100, callbacks);
    service.LoadDataTable("Nothing", "Assets/GameMain/DataTables/TestItem.txt", 100, callbacks);
    // Nothing is answered or created inside the load call, so callers can't use the table right
    // after it.
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(service.HasDataTable<DRTestItem>());

    resources.Update();
    // A single update answers all three requests, in the order in which they were made.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], "ok TestItem");
    EXPECT_TRUE(results[1].starts_with("failed TestOther: Can not find asset")) << results[1];
    EXPECT_TRUE(results[2].starts_with("failed Nothing")) << results[2];
    EXPECT_TRUE(capture.Contains("Can not get data row type with class name 'Test.DRNothing'."));
    ASSERT_TRUE(service.HasDataTable<DRTestItem>());
    EXPECT_EQ(service.GetDataTable<DRTestItem>()->Count(), 2);
    // The bad row is reported with the real file, so it can be found.
    EXPECT_TRUE(capture.Contains((dir.Path() / "DataTables/TestItem.txt").string() + ":5:"));
}

TEST(DataTableService, ALoadFinishingAfterTheServiceIsGoneOnlyReportsFailure) {
    kivtest::TempDir dir;
    dir.Write("DataTables/TestItem.txt", kItems);
    // Declared outside the inner block, like the failure text, because both are used after the
    // service has been destroyed.
    framework::ResourceService resources;
    resources.AddRoot(dir.Path());
    std::string failure;
    {
        DataTableService service(&resources);
        service.SetRowClassPrefix("Test.DR");
        service.RegisterRowType<DRTestItem>("Test.DRTestItem");
        service.LoadDataTable("TestItem", "Assets/GameMain/DataTables/TestItem.txt", 0,
                              {nullptr, [&](const std::string&, const std::string&,
                                            const std::string& error) { failure = error; }});
    }
    // The finished read must notice that its service is gone and touch nothing of it, but the
    // caller still gets an answer through the failure callback.
    resources.Update();
    EXPECT_EQ(failure, "The data table service is gone.");
}

}  // namespace
