/*
 * Checks the text helpers that turn one tab-separated table line into typed values. SplitDataRow
 * cuts the line into string views and strips quotes, and the Parse functions then convert a single
 * column. They report failure by their return value instead of guessing, so the tables of cases
 * mix accepted and refused spellings.
 */
#include "framework/datatable/DataRowText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace framework;

TEST(DataRowText, ColumnsSplitOnTabsWithQuotesTrimmedButSpacesKept) {
    std::vector<std::string_view> columns;
    // Five tabs make six columns, and the tabs at both ends give an empty column each. The views
    // point into the text handed in, so that text has to outlive them; a string literal does.
    SplitDataRow("\t7\t\"a note\"\t\"\"Level_07\"\t x \t", columns);
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0], "");
    EXPECT_EQ(columns[1], "7");
    EXPECT_EQ(columns[2], "a note");
    // Two quotes in front and one behind are stripped, so the trimming does not need them to pair
    // up.
    EXPECT_EQ(columns[3], "Level_07");
    EXPECT_EQ(columns[4], " x ");
    EXPECT_EQ(columns[5], "");
    // Quotes inside the text stay; trimming works on the two ends alone.
    EXPECT_EQ(TrimQuotes("\"in \"the\" middle\""), "in \"the\" middle");
}

TEST(DataRowText, IntsAreStrictDecimal32BitNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Both limits of the 32-bit range are accepted, and 2147483648, one past the upper limit,
    // fails instead of wrapping. A plus sign, spaces, a fraction or a hex prefix are refused as
    // well.
    const Case cases[] = {{"0", true, 0},
                          {"-17", true, -17},
                          {"2147483647", true, INT32_MAX},
                          {"-2147483648", true, INT32_MIN},
                          {"2147483648", false, 0},
                          {"+1", false, 0},
                          {" 1", false, 0},
                          {"1 ", false, 0},
                          {"1.0", false, 0},
                          {"0x10", false, 0},
                          {"", false, 0},
                          {"abc", false, 0}};
    for (const Case& c : cases) {
        // No case expects 99, so it shows whether a failed parse wrote to its output.
        int32_t value = 99;
        EXPECT_EQ(ParseInt32(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 99) << "a failed parse leaves the value alone: " << c.text;
    }
}

TEST(DataRowText, FloatsUseAPointAndNoExponent) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // The accepted values have exact binary forms, so comparing with == is sound. A missing
    // leading zero is fine, but a decimal comma, an exponent or a trailing f is not.
    const Case cases[] = {{"1.5", true, 1.5f}, {"-0.25", true, -0.25f}, {"3", true, 3.0f}, {".5", true, 0.5f},
                          {"1,5", false, 0},   {"1e3", false, 0},       {"inf", false, 0}, {"nan", false, 0},
                          {" 1.5", false, 0},  {"", false, 0},          {"1.5f", false, 0}};
    for (const Case& c : cases) {
        float value = 99.0f;
        EXPECT_EQ(ParseFloat(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 99.0f) << c.text;
    }
}

TEST(DataRowText, BoolsAreTrueOrFalseInAnyCase) {
    for (const char* text : {"True", "true", "TRUE", "tRuE"}) {
        // Starts as the opposite of the expected result, so success without a stored value fails
        // the check.
        bool value = false;
        EXPECT_TRUE(ParseBool(text, value) && value) << text;
    }
    for (const char* text : {"False", "false", "FALSE"}) {
        bool value = true;
        EXPECT_TRUE(ParseBool(text, value) && !value) << text;
    }
    // Numbers are not bools in text form, and the trailing space in the last entry counts because
    // nothing is trimmed here.
    for (const char* text : {"1", "0", "yes", "", "True "}) {
        bool value = false;
        EXPECT_FALSE(ParseBool(text, value)) << text;
    }
}

}  // namespace
