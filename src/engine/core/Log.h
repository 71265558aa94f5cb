// Engine log: one spdlog logger shared by every layer, lines tagged by the component that writes
// them ("[Scene] ...", "[DataTable] ..."). It writes to the console and, once OpenFile is called,
// to a log file in the user data directory, capped in size and rotated ("kivrace.log", then
// "kivrace.1.log", ...; limits::kMaxLogFileBytes, limits::kLogFilesKept). Tests attach a capture
// sink to read what was logged.
#pragma once

#include "engine/core/Limits.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace log {

// Sets up the console sink and the line format; safe to call more than once.
void Init();
// Adds a file sink writing to `path` (its folder is created): a new file each start, the last run's
// kept as the first rotated one; rotated whenever it reaches `maxBytes`. Returns false and logs why
// on failure.
bool OpenFile(const std::filesystem::path& path, std::size_t maxBytes = limits::kMaxLogFileBytes);
// Flushes and drops the file sink, if any.
void CloseFile();
void SetLevel(spdlog::level::level_enum level);
std::shared_ptr<spdlog::logger> Get();

}  // namespace log

// A tagged front end to the shared logger:  static const Logger s_log{"Scene"};  s_log.Warn(...).
class Logger {
public:
    explicit constexpr Logger(std::string_view tag) : m_tag(tag) {}

    template <typename... Args>
    void Debug(fmt::format_string<Args...> f, Args&&... args) const {
        if (Enabled(spdlog::level::debug)) Format(spdlog::level::debug, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Info(fmt::format_string<Args...> f, Args&&... args) const {
        if (Enabled(spdlog::level::info)) Format(spdlog::level::info, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Warn(fmt::format_string<Args...> f, Args&&... args) const {
        if (Enabled(spdlog::level::warn)) Format(spdlog::level::warn, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Error(fmt::format_string<Args...> f, Args&&... args) const {
        if (Enabled(spdlog::level::err)) Format(spdlog::level::err, f, std::forward<Args>(args)...);
    }

    void Write(spdlog::level::level_enum level, std::string_view message) const;
    // Whether a line of `level` would be written; checked before formatting, so a line that is
    // not logged costs no allocation.
    static bool Enabled(spdlog::level::level_enum level);
    std::string_view Tag() const { return m_tag; }

private:
    // Into a buffer on the stack: a line of usual length is written without a heap allocation.
    template <typename... Args>
    void Format(spdlog::level::level_enum level, fmt::format_string<Args...> f, Args&&... args) const {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
        Write(level, std::string_view(line.data(), line.size()));
    }

    std::string_view m_tag;
};

// Collects every line logged while it is alive; for tests that check what the game said.
class LogCapture {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;  // "[Tag] message"
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    // True when some line contains `needle` (at `level` or any level when level is off).
    bool Contains(std::string_view needle, spdlog::level::level_enum level = spdlog::level::off) const;
    int Count(std::string_view needle) const;
    void Clear();

private:
    class Sink;
    std::shared_ptr<Sink> m_sink;
};

}  // namespace engine
