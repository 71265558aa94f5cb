/*
 * Checks which JSON keys are reported as unread once a Fields object has been used. Each case
 * pairs a JSON text with a small reader function and the exact warnings it must leave behind. The
 * first test runs them from a table, and the second builds a larger object in code. In both, the
 * Fields lives in an inner scope inside the life of a log capture, and the captured lines are
 * compared only after that scope has closed.
 */
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Fields;

// What a reader does with an object, and the unread-key warnings that must come out (all of them,
// nothing else).
struct UnreadCase {
    const char* name;
    const char* json;
    std::function<void(const Fields&)> read;
    std::vector<std::string> warnings;
};

// Keeps warnings alone, so the error that a wrong type logs does not enter the comparison. The
// order of logging is kept, which makes the expected lists sensitive to order.
std::vector<std::string> WarningsOf(const engine::LogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& line : capture.Lines())
        if (line.level == spdlog::level::warn) out.push_back(line.text);
    return out;
}

TEST(FieldsTest, WarnsOfEveryKeyNoReaderLookedAt) {
    // Builds the whole line as it is logged, tag included. A change to the wording of the warning
    // has to be repeated here and in the literals of the second test.
    const auto unknown = [](const std::string& place) {
        return "[Asset] " + place + ": unknown key: nothing reads it (misspelled?)";
    };
    const UnreadCase cases[] = {
        {"every key read",
         R"({"radius": 0.5, "isTrigger": true})",
         [](const Fields& f) {
             float r = 0;
             bool t = false;
             f.Get("radius", r), f.Get("isTrigger", t);
         },
         {}},
        {"a misspelled key",
         R"({"radius": 0.5, "isTriger": true})",
         [](const Fields& f) {
             float r = 0;
             bool t = false;
             f.Get("radius", r), f.Get("isTrigger", t);
         },
         {unknown("Level_03.scene: /roots/12/components/2/isTriger")}},
        // A value of the wrong type was looked at: it has its own error, not this warning.
        {"a wrong type is still read",
         R"({"radius": "big"})",
         [](const Fields& f) {
             float r = 0;
             f.Get("radius", r);
         },
         {}},
        {"declared as ignored",
         R"({"comment": "for people", "radius": 1})",
         [](const Fields& f) {
             float r = 0;
             f.Get("radius", r);
             f.Ignore("comment");
         },
         {}},
        {"Has and Find count as reading",
         R"({"groups": [], "template": {}})",
         [](const Fields& f) { f.Has("groups"), f.Find("template"); },
         {}},
        {"nested objects report their own keys",
         R"({"material": {"shader": "lit", "colr": "#ffffff"}})",
         [](const Fields& f) {
             // The child reports under its own longer path. Asking for it also counts as reading
             // "material" in the outer object, so "colr" is the one key left over.
             const Fields m = f.Child("material");
             std::string s;
             m.Get("shader", s);
         },
         {unknown("Level_03.scene: /roots/12/components/2/material/colr")}},
        {"a quaternion's keys",
         R"({"rotation": {"x": 0, "y": 0, "z": 0, "w": 1, "v": 2}})",
         [](const Fields& f) {
             engine::Quat q;
             f.GetRotation("rotation", q);
         },
         {unknown("Level_03.scene: /roots/12/components/2/rotation/v")}},
        {"nothing read",
         R"({"b": 1, "a": 2})",
         [](const Fields&) {},
         {unknown("Level_03.scene: /roots/12/components/2/a"),
          unknown("Level_03.scene: /roots/12/components/2/b")}},
    };
    for (const UnreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json object = nlohmann::json::parse(c.json);
        engine::LogCapture capture;
        {
            // The leftover keys are known only when reading is over, so this scope has to end
            // before the capture is compared.
            const Fields fields(object, "Level_03.scene: /roots/12/components/2");
            c.read(fields);
        }
        // nlohmann::json keeps object keys sorted, so the case whose text has "b" before "a" still
        // expects the warning for "a" first.
        EXPECT_EQ(WarningsOf(capture), c.warnings);
    }
}

TEST(FieldsTest, NamesTheTopOfAFileAndKeysPastTheSixtyFourth) {
    nlohmann::json object = nlohmann::json::object();
    // Keys run from k100 to k169. The offset gives each name three digits, so sorted order is also
    // numeric order.
    for (int i = 0; i < 70; ++i)
        object["k" + std::to_string(100 + i)] = i;
    engine::LogCapture capture;
    {
        const Fields fields(object, "GameSetting.json");
        int v = 0;
        // Index 3 lies among the first 64 keys and 67 beyond them, so each side of that boundary
        // has one unread key.
        for (int i = 0; i < 70; ++i)
            if (i != 3 && i != 67) fields.Get("k" + std::to_string(100 + i), v);
    }
    EXPECT_EQ(WarningsOf(capture),
              (std::vector<std::string>{
                  "[Asset] GameSetting.json: /k103: unknown key: nothing reads it (misspelled?)",
                  "[Asset] GameSetting.json: /k167: unknown key: nothing reads it (misspelled?)",
              }));
}

}  // namespace
