// A settings file as a player's disk might hold it: loaded from the file, the progress record read
// the way the game reads it, typed values read, and the settings written back.
#include "FuzzSupport.h"
#include "framework/setting/SettingService.h"
#include "kiv/game/UserSetting.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivfuzz::QuietLog();
    // Made once per process. The process id in the name keeps fuzzers running side by side out of
    // each other's files, and /dev/shm, where it exists, holds them in memory.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto f = base / ("kiv-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    std::error_code ec;
    // Whatever the last run saved goes first, so the result depends on this input alone.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    const auto file = folder / "settings.json";
    {
        // The inner scope closes the stream, and so flushes it, before Load opens the file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    framework::SettingService settings(file);
    const bool loaded = settings.Load();
    // ReadUserSetting is done with the stored value before SetObject writes the same key.
    if (const nlohmann::json* user = settings.GetJson("Setting.User")) {
        KivSpace::UserSetting record;
        std::vector<std::string> problems;
        KivSpace::ReadUserSetting(*user, record, problems);
        settings.SetObject("Setting.User", record);
    }
    settings.GetBool("Setting.MusicMuted");
    settings.GetFloat("Setting.MusicVolume", 0.3f);
    settings.GetInt("Setting.Count");
    settings.GetString("Setting.Language", "English");
    // A save follows only a successful Load, and includes the record set above if there was one.
    if (loaded) settings.Save();
    return 0;
}
