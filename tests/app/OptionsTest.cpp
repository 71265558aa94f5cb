/*
 * Checks how command line text becomes run options, and how a level record becomes a line of JSON.
 * The option tests go through the Parse helper, which supplies the program name; an empty result
 * means the run goes on, and a value is the exit code to end with.
 */
#include "app/Options.h"

#include "kiv/debug/LevelRecorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// For an invalid text, key and at are placeholders that the loop does not read.
struct PressCase {
    const char* text;
    bool valid;
    engine::Key key;
    double at;
};

// The bad texts cover a missing time, key or separator, a negative time, trailing letters,
// not-a-number, an unknown key, and 1e999, which is beyond the range of a double.
TEST(Options, PressIsAKnownKeyAtANonNegativeTime) {
    const PressCase cases[] = {
        {"N@3", true, engine::Key::N, 3.0},
        {"R@0", true, engine::Key::R, 0.0},
        {"Space@12.5", true, engine::Key::Space, 12.5},
        {"N@", false, {}, 0},
        {"@3", false, {}, 0},
        {"N3", false, {}, 0},
        {"N@-1", false, {}, 0},
        {"N@3s", false, {}, 0},
        {"N@nan", false, {}, 0},
        {"NoSuchKey@1", false, {}, 0},
        {"N@1e999", false, {}, 0},
    };
    for (const PressCase& c : cases) {
        const auto press = kivapp::ParsePress(c.text);
        // Has to be an ASSERT: on a mismatch it leaves the test before the empty optional could be
        // dereferenced below.
        ASSERT_EQ(press.has_value(), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(press->key, c.key) << c.text;
        EXPECT_DOUBLE_EQ(press->at, c.at) << c.text;
    }
}

std::optional<int> Parse(std::vector<const char*> args, kivapp::Options& o) {
    // Argument 0 is the program name by convention, so the callers' lists hold only the real
    // options.
    args.insert(args.begin(), "kivrace");
    return kivapp::ParseOptions(static_cast<int>(args.size()), args.data(), o);
}

TEST(Options, PressesComeOutInTimeOrderAndABadOneEndsTheRun) {
    kivapp::Options o;
    // The presses are given as 8 then 3 seconds, so finding N first below proves they were sorted
    // by time and not kept in input order.
    ASSERT_FALSE(Parse({"--headless", "--press", "R@8", "--press", "N@3", "--seed", "4"}, o));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 4u);
    ASSERT_EQ(o.presses.size(), 2u);
    EXPECT_EQ(o.presses[0].key, engine::Key::N);
    EXPECT_EQ(o.presses[1].key, engine::Key::R);

    kivapp::Options bad;
    EXPECT_EQ(Parse({"--press", "N@soon"}, bad), 2);
    // value_or(0) makes the check fail both when parsing goes on and when it ends with exit code
    // 0.
    EXPECT_NE(Parse({"--tables", "xml"}, bad).value_or(0), 0);
    // Help also ends the run, but with 0, which is a present value and so differs from the empty
    // result of a normal parse.
    EXPECT_EQ(Parse({"--help"}, bad), 0);
}

TEST(Options, MultisamplingIsFourInAWindowAndNoneOffScreenUnlessAsked) {
    kivapp::Options plain;
    ASSERT_FALSE(Parse({}, plain));
    EXPECT_EQ(plain.windowSamples, 4);
    EXPECT_EQ(plain.offscreenSamples, 0);

    // An explicit count overrides both defaults: 0 turns the window's 4 off, and 8 replaces the
    // off-screen 0.
    for (const char* samples : {"0", "8"}) {
        kivapp::Options asked;
        ASSERT_FALSE(Parse({"--msaa", samples}, asked)) << samples;
        EXPECT_EQ(asked.windowSamples, std::stoi(samples));
        EXPECT_EQ(asked.offscreenSamples, std::stoi(samples));
    }
    kivapp::Options bad;
    EXPECT_NE(Parse({"--msaa", "17"}, bad).value_or(0), 0);
    EXPECT_NE(Parse({"--msaa", "-1"}, bad).value_or(0), 0);
}

TEST(ReportLine, HoldsTheLevelItsOutcomeAndRoundedSeconds) {
    KivSpace::LevelRecord r;
    r.logicLevelId = 1;
    r.uiLevelId = 7;
    r.scene = "Level_02";
    r.outcome = KivSpace::GameFinish::Success;
    r.seconds = 41.23789;
    r.winnerType = 100;
    r.foodsEaten = 33;
    const std::string line = r.ToJson();
    EXPECT_EQ(line.find('\n'), std::string::npos) << "a report is one JSON object a line";
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j.at("logicLevelId"), 1);
    EXPECT_EQ(j.at("uiLevelId"), 7);
    EXPECT_EQ(j.at("scene"), "Level_02");
    EXPECT_EQ(j.at("outcome"), "Success");
    // Seconds are rounded to two decimals: 41.23789 becomes 41.24.
    EXPECT_DOUBLE_EQ(j.at("seconds").get<double>(), 41.24);
    EXPECT_EQ(j.at("winnerType"), 100);
    EXPECT_EQ(j.at("foodsEaten"), 33);
}

}  // namespace
