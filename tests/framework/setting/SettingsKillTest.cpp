// The settings file survives its writer being killed at any moment: a child process saves a
// growing progress record as fast as it can and is killed at random points of its later saves
// (after its first one is whole, however slow the disk); after each kill the file must read back
// whole (no move aside), hold a record that agrees with itself, and never go back to an older one
// than the last kill left.
#include "framework/TempDir.h"
#include "framework/setting/SettingService.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>

namespace {

using framework::SettingService;

// Saves without end; tells `ready` once the first save is whole, so that the kill that follows
// lands in a later save even when a busy disk makes every save slower than the longest delay.
[[noreturn]] void SaveForEver(const std::filesystem::path& file, int ready) {
    SettingService settings(file);
    settings.Load();
    int generation = settings.GetInt("Generation", 0);
    for (bool first = true;; first = false) {
        ++generation;
        settings.SetInt("Generation", generation);
        // Two values that must always be seen together.
        settings.SetObject("Setting.User",
                           nlohmann::json{{"UILevelId", generation}, {"GoldCount", 3 * generation}});
        settings.Save();
        if (first) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(ready, &byte, 1);
        }
    }
}

// Waits up to `seconds` for the child's word; false when it never came.
bool WaitForWord(int fd, int seconds) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, seconds * 1000) <= 0) return false;
    char byte = 0;
    return ::read(fd, &byte, 1) == 1;
}

TEST(SettingsKill, AKilledWriterNeverLeavesABrokenOrOlderFile) {
    kivtest::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int last = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveForEver(file, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        const bool saved = WaitForWord(pipeFds[0], 10);
        ::close(pipeFds[0]);
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(saved) << "round " << round << ": the writer never finished a save";

        if (!std::filesystem::exists(file)) {
            EXPECT_EQ(last, 0) << "the file vanished after round " << round;
            continue;
        }
        SettingService settings(file);
        ASSERT_TRUE(settings.Load()) << "round " << round << ": the file was unusable";
        const int generation = settings.GetInt("Generation", -1);
        EXPECT_GE(generation, last) << "round " << round << ": progress went back";
        const auto user = settings.GetObject<nlohmann::json>("Setting.User");
        ASSERT_TRUE(user.has_value()) << "round " << round;
        EXPECT_EQ(user->value("UILevelId", -1), generation);
        EXPECT_EQ(user->value("GoldCount", -1), 3 * generation);
        last = generation;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    EXPECT_GT(last, 0);
}

}  // namespace
