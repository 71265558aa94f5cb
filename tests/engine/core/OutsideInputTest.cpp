// Reading what comes from outside the program: JSON text, whole files, and the log file that
// grows with every run.
#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/sink.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The process id keeps runs that go on at the same time apart, and clearing the folder first stops
// leftovers of an earlier run with the same id from changing a result.
fs::path FreshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("kiv-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Balanced empty arrays inside one another: Deep(3) gives "[[[]]]".
std::string Deep(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonText, EveryBadInputIsAMessageWithItsPlace) {
    struct Case {
        std::string text;
        const char* message;  // empty: parses
    };
    // Columns count from 1. An overflowing number is placed at its last character, so "[-1e999]"
    // gives column 7, and a text that ends too soon is placed one past its end: 7 characters give
    // column 8. One bracket beyond the limit of 256 is caught at column 257.
    const Case cases[] = {
        {R"({"a": [1, 2.5, "x"]})", ""},
        {Deep(engine::limits::kMaxJsonDepth), ""},
        {"{\n  \"a\": 1e400\n}", "line 2, column 12: number overflow parsing '1e400'"},
        {"[-1e999]", "line 1, column 7: number overflow"},
        {Deep(engine::limits::kMaxJsonDepth + 1),
         "line 1, column 257: arrays and objects nested deeper than 256"},
        {"[" + Deep(100000) + "]", "nested deeper than 256 levels"},
        // Brackets inside strings are text, not nesting.
        {"[\"" + std::string(1000, '[') + "\\\"\"]", ""},
        {"{\"a\": 1,\n\"b\": }", "line 2, column 6: syntax error"},
        {"{\"a\": \"\xff\"}", "line 1, column 8: syntax error"},
        {"", "line 1, column 1: syntax error"},
        {"{\"a\": 1", "line 1, column 8: syntax error"},
    };
    for (const Case& c : cases) {
        nlohmann::json out;
        std::string error;
        const bool ok = engine::ParseJsonText(c.text, out, error);
        if (*c.message == '\0') {
            EXPECT_TRUE(ok) << c.text.substr(0, 40) << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.text.substr(0, 40);
            // Only a part of the message has to match, so the wording around it may change.
            EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        }
    }
}

TEST(ReadRegularFile, ReadsFilesAndLinksToThemButRefusesDevicesPipesFoldersAndHugeFiles) {
    const fs::path dir = FreshFolder("readfile");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // anything reads it.
    std::ofstream(dir / "small.txt") << "hello";
    fs::create_symlink(dir / "small.txt", dir / "link.txt");
    // A link to a device that never ends. The refusal has to go by what the link leads to, since
    // link.txt, also a link, must be read.
    fs::create_symlink("/dev/zero", dir / "zero");
    // An ASSERT, because without the pipe its case below would fail for the wrong reason.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path file;
        std::uintmax_t cap;
        const char* error;  // empty: reads "hello"
    };
    // "hello" is 5 bytes: a cap of 5 still reads it and a cap of 4 refuses it, so the cap itself
    // is allowed.
    const Case cases[] = {
        {dir / "small.txt", 100, ""},
        {dir / "link.txt", 100, ""},
        {dir / "small.txt", 5, ""},
        {dir / "small.txt", 4, "is larger than 4 bytes"},
        {dir / "zero", 1u << 30, "is not a regular file"},
        {dir / "pipe", 1u << 30, "is not a regular file"},  // and the open does not wait for a writer
        {dir / "folder", 100, "is not a regular file"},
        {dir / "missing", 100, "can not open"},
    };
    for (const Case& c : cases) {
        std::string out;
        std::string error;
        const bool ok = engine::ReadRegularFile(c.file, c.cap, out, error);
        if (*c.error == '\0') {
            EXPECT_TRUE(ok) << c.file << ": " << error;
            EXPECT_EQ(out, "hello");
        } else {
            EXPECT_FALSE(ok) << c.file;
            EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
        }
    }
    fs::remove_all(dir);
}

TEST(LogFile, StaysUnderItsCapAndKeepsTheNewestLines) {
    const fs::path dir = FreshFolder("logfile");
    // Each message below has at least 44 characters, so 2000 of them make over 88,000 bytes, more
    // than five times this cap, and the log has to change files several times.
    constexpr std::size_t kCap = 16 * 1024;
    ASSERT_TRUE(engine::log::OpenFile(dir / "kivrace.log", kCap));
    // Only the file hears it: the console would print the lot.
    auto console = engine::log::Get()->sinks().front();
    // The level is put back after the run, so later tests in this process find the console as it
    // was.
    const auto consoleLevel = console->level();
    console->set_level(spdlog::level::off);
    const engine::Logger log{"Test"};
    for (int i = 0; i < 2000; ++i)
        log.Warn("line {} of a long run that fills the log file", i);
    // Closing comes before the sizes are taken and the text is read back, so the file is no longer
    // being written.
    engine::log::CloseFile();
    console->set_level(consoleLevel);

    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_LE(entry.file_size(), kCap) << entry.path();
        total += entry.file_size();
    }
    // One live file plus kLogFilesKept older ones, each within the cap. The check for the next
    // higher number below shows that older files are dropped.
    EXPECT_LE(total, kCap * (1 + engine::limits::kLogFilesKept));
    EXPECT_TRUE(fs::exists(dir / "kivrace.1.log"));
    EXPECT_FALSE(fs::exists(dir / ("kivrace." + std::to_string(engine::limits::kLogFilesKept + 1) + ".log")));
    std::ifstream in(dir / "kivrace.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("line 1999 of"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
