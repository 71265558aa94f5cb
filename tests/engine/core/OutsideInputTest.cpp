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

#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The process id keeps test runs at the same time apart. Clearing first matters because a test
// stopped by a failed ASSERT leaves its folder behind, and an id can come round again.
fs::path FreshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("kiv-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Deep(2) is "[[]]": valid JSON nested exactly `depth` levels. The depth must not be negative, as
// it is cast to an unsigned size.
std::string Deep(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonText, EveryBadInputIsAMessageWithItsPlace) {
    struct Case {
        std::string text;
        const char* message;  // empty: parses
    };
    // Messages are matched as substrings, so a case may give only the start. Columns count from 1:
    // a number that overflows is reported at its last character (1e400 fills columns 8 to 12), a
    // text that ends early one past its end. The depth cases sit on either side of the limit, and
    // their literal 256 and 257 have to change along with kMaxJsonDepth.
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
            EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        }
    }
}

// The same tree down to the type of each number: the library's own == takes 1 for 1.0 and an
// unsigned 1 for a signed one, which a reader of these trees does not.
bool SameTree(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case nlohmann::json::value_t::object: {
            if (a.size() != b.size()) return false;
            // The library keeps object keys sorted, so equal objects list them in the same order
            // and can be walked in step. The size check above keeps j from running past its end.
            for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
                if (i.key() != j.key() || !SameTree(*i, *j)) return false;
            return true;
        }
        case nlohmann::json::value_t::array:
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!SameTree(a[i], b[i])) return false;
            return true;
        case nlohmann::json::value_t::number_float:
            // Comparing bits tells -0.0 from 0.0, which == on doubles would not.
            return std::bit_cast<std::uint64_t>(a.get<double>()) ==
                   std::bit_cast<std::uint64_t>(b.get<double>());
        default:
            // Both sides have the same type by now, so the library's == can no longer mix kinds of
            // number.
            return a == b;
    }
}

// Whatever the text, our reader says what the library says: the same verdict and the same tree.
void ExpectReadAsTheLibraryReadsIt(const std::string& text, const std::string& name) {
    // Without exceptions a bad text comes back as a discarded value, which serves as the verdict.
    // Comments are allowed because our reader takes them too.
    const nlohmann::json library = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false,
                                                         /*ignore_comments=*/true);
    nlohmann::json ours;
    std::string error;
    const bool ok = engine::ParseJsonText(text, ours, error);
    EXPECT_EQ(ok, !library.is_discarded()) << name << ": " << error;
    // Trees are compared only when both sides accepted the text; a refused one has no tree to
    // compare.
    if (ok && !library.is_discarded()) {
        EXPECT_TRUE(SameTree(ours, library)) << name << ": " << ours.dump();
    }
}

TEST(JsonText, ReadsEveryTextAsTheLibraryDoes) {
    // No expected results are listed: the library decides each one, so a new text can simply be
    // added. Several sit on an edge, such as 18446744073709551615, the largest unsigned 64-bit
    // number, followed by the next one up, which the library can only hold as a float.
    const char* const texts[] = {
        // numbers and how each is typed
        "[0, -0, 7, -7, 18446744073709551615, 18446744073709551616, -9223372036854775808,"
        " -9223372036854775809, 0.5, -0.0, 1e5, 1E-5, 2.5e+3, 0.1, 36.0, 16.42220510185596,"
        " 1e-400, 4.9e-324, 1.7976931348623157e308]",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[-]",
        "[1e]",
        "[1e+]",
        "[1.5.3]",
        "[-01]",
        "[1e400]",
        "[0x10]",
        // strings
        R"(["", "a", "tab\tand \"quotes\" \\ \/ \b\f\n\r", "\u00e9\ud83d\ude00", "\u0000"])",
        "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf \xf4\x8f\xbf\xbf\"]",
        "[\"\xc0\x80\"]",
        "[\"\xe0\x80\x80\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf4\x90\x80\x80\"]",
        "[\"\xc3\"]",
        "[\"\xf5\x80\x80\x80\"]",
        "[\"\x80\"]",
        "[\"a\tb\"]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[\"open]",
        // containers, literals and their edges
        R"({"b": 1, "a": [true, false, null, {}, []], "c": {"d": {"e": []}}})",
        R"({"a": 1, "a": {"x": 2}})",
        "[1,]",
        R"({"a": 1,})",
        R"({"a" 1})",
        R"({a: 1})",
        "[1 2]",
        "{\"a\":1}}",
        "[tru]",
        "[nul]",
        "[truex]",
        "[] []",
        "  \n\t\r 3 \n",
        "\"top\"",
        "null",
        // comments and what surrounds the text
        "// Generated\n{\"a\": /* in */ [1, // end\n 2]}\n// last",
        "/* only */",
        "{\"a\": 1} /* open",
        "// no newline",
        "[1] /",
        "\xef\xbb\xbf[1]",
        "\xef\xbb[1]",
    };
    for (const char* text : texts)
        ExpectReadAsTheLibraryReadsIt(text, text);
    // The length is given because a C string would end at the NUL. The space before the 2 matters
    // as well: "\02" would be read as one octal escape.
    ExpectReadAsTheLibraryReadsIt(std::string("[1,\0 2]", 7), "a NUL inside");
    ExpectReadAsTheLibraryReadsIt(std::string("[1] // a NUL\0 ends it\n", 22), "a NUL in a comment");

    // Every file the game ships in this form.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(KIV_SOURCE_ASSETS_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".scene" && ext != ".prefab" && ext != ".json") continue;
        // Binary mode passes on the bytes just as they are on disk.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ExpectReadAsTheLibraryReadsIt(text.str(), entry.path().string());
        ++files;
    }
    // An empty or wrong folder would compare nothing and still pass; this floor makes it fail.
    EXPECT_GT(files, 16);
}

TEST(ReadRegularFile, ReadsFilesAndLinksToThemButRefusesDevicesPipesFoldersAndHugeFiles) {
    const fs::path dir = FreshFolder("readfile");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(dir / "small.txt") << "hello";
    fs::create_symlink(dir / "small.txt", dir / "link.txt");
    fs::create_symlink("/dev/zero", dir / "zero");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path file;
        std::uintmax_t cap;
        const char* error;  // empty: reads "hello"
    };
    // The cap is inclusive: the 5 bytes of "hello" pass a cap of 5 and fail one of 4. The device
    // and the pipe get a huge cap, so the refusal must come from their kind and not their size.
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
    // Links are removed without being followed, so /dev/zero itself is left alone.
    fs::remove_all(dir);
}

TEST(LogFile, StaysUnderItsCapAndKeepsTheNewestLines) {
    const fs::path dir = FreshFolder("logfile");
    // 2000 lines of over 40 characters come to more than 90,000 bytes, over five times this cap,
    // so the log has to roll over several times.
    constexpr std::size_t kCap = 16 * 1024;
    ASSERT_TRUE(engine::log::OpenFile(dir / "kivrace.log", kCap));
    // Only the file hears it: the console would print the lot.
    auto console = engine::log::Get()->sinks().front();
    // The logger is shared by the whole process, so its console level is saved here and put back
    // once the file is closed.
    const auto consoleLevel = console->level();
    console->set_level(spdlog::level::off);
    const engine::Logger log{"Test"};
    for (int i = 0; i < 2000; ++i)
        log.Warn("line {} of a long run that fills the log file", i);
    // Closed before the files are measured and read, so that nothing is still being written to
    // them.
    engine::log::CloseFile();
    console->set_level(consoleLevel);

    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_LE(entry.file_size(), kCap) << entry.path();
        total += entry.file_size();
    }
    // The current file plus the older ones kept, each at most one cap long.
    EXPECT_LE(total, kCap * (1 + engine::limits::kLogFilesKept));
    EXPECT_TRUE(fs::exists(dir / "kivrace.1.log"));
    // One number past the oldest file kept: rolling over must drop old files, not just rename them
    // upward.
    EXPECT_FALSE(fs::exists(dir / ("kivrace." + std::to_string(engine::limits::kLogFilesKept + 1) + ".log")));
    std::ifstream in(dir / "kivrace.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last line logged must be in the current file, not in a numbered one.
    EXPECT_NE(text.find("line 1999 of"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
