/*
 * Owns the one spdlog logger behind every tagged front end and manages the sinks attached to it.
 * The logger is created on first use, so each entry point calls Init or checks for null before
 * touching it. A line passes the logger's level check, then goes to the console, the log file if
 * open and any live LogCapture. File and captures attach and detach by editing the logger's sink
 * list, which spdlog does not lock, so do that while no other thread logs.
 */
#include "engine/core/Log.h"

#include "engine/core/Limits.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace engine {

namespace {

std::shared_ptr<spdlog::logger>& SharedLogger() {
    static std::shared_ptr<spdlog::logger> logger;
    return logger;
}

}  // namespace

namespace log {

void Init() {
    auto& logger = SharedLogger();
    if (logger) return;
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    logger = std::make_shared<spdlog::logger>("kiv", console);
    logger->set_pattern("%H:%M:%S.%e %^%-5l%$ %v");
    logger->set_level(spdlog::level::info);
    // Warnings and errors are flushed at once; lower levels may wait in a buffer.
    logger->flush_on(spdlog::level::warn);
}

namespace {
std::shared_ptr<spdlog::sinks::sink>& FileSink() {
    static std::shared_ptr<spdlog::sinks::sink> sink;
    return sink;
}
}  // namespace

bool OpenFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Dropping the old sink first keeps at most one file attached, so lines are not written twice.
    CloseFile();
    Init();
    // The error code is not examined: if the folder is unusable, opening the file below throws and
    // is reported there.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    try {
        // Capped and rotated: a long run keeps its last few megabytes, and each start begins a
        // new file with the previous run's kept beside it ("kivrace.1.log").
        auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), maxBytes,
                                                                           limits::kLogFilesKept, true);
        // Set on this sink alone, so the console keeps its shorter, coloured format.
        file->set_pattern("%Y-%m-%d %H:%M:%S.%e %-5l %v");
        SharedLogger()->sinks().push_back(file);
        FileSink() = file;
        return true;
    } catch (const spdlog::spdlog_ex& ex) {
        SharedLogger()->warn("[Log] cannot open log file '{}': {}", path.string(), ex.what());
        return false;
    }
}

// Flushes before detaching, so buffered lines reach the file; does nothing when no file is open.
void CloseFile() {
    auto& sink = FileSink();
    if (!sink) return;
    sink->flush();
    auto& sinks = SharedLogger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    sink.reset();
}

void SetLevel(spdlog::level::level_enum level) {
    Init();
    SharedLogger()->set_level(level);
}

std::shared_ptr<spdlog::logger> Get() {
    Init();
    return SharedLogger();
}

}  // namespace log

bool Logger::Enabled(spdlog::level::level_enum level) {
    // A reference to the shared pointer, so it sees the logger that Init creates on the next line.
    auto& logger = SharedLogger();
    if (!logger) log::Init();
    return logger->should_log(level);
}

void Logger::Write(spdlog::level::level_enum level, std::string_view message) const {
    auto& logger = SharedLogger();
    if (!logger) log::Init();
    // Checked here too because Write can be called directly, without Enabled.
    if (!logger->should_log(level)) return;
    // The message is passed as an argument, so braces in it are not read as format fields.
    logger->log(level, "[{}] {}", m_tag, message);
}

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    template <typename F>
    auto WithLines(F&& f) {
        // base_sink holds this same mutex while it calls sink_it_, so readers never see a
        // half-added line.
        std::lock_guard lock(mutex_);
        return f(lines);
    }

private:
    std::vector<Line> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is only a view into the message being logged, so its text is copied.
        lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

// Sees only lines that pass the logger's current level.
LogCapture::LogCapture() : m_sink(std::make_shared<Sink>()) {
    log::Get()->sinks().push_back(m_sink);
}

LogCapture::~LogCapture() {
    auto& sinks = log::Get()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    // The lambda returns by value, so the copy is made under the lock.
    return m_sink->WithLines([](std::vector<Line>& lines) { return lines; });
}

bool LogCapture::Contains(std::string_view needle, spdlog::level::level_enum level) const {
    return m_sink->WithLines([&](std::vector<Line>& lines) {
        return std::any_of(lines.begin(), lines.end(), [&](const Line& line) {
            return (level == spdlog::level::off || line.level == level) &&
                   line.text.find(needle) != std::string::npos;
        });
    });
}

// Counts matching lines, not occurrences: a line holding the needle twice counts once.
int LogCapture::Count(std::string_view needle) const {
    return m_sink->WithLines([&](std::vector<Line>& lines) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& line) {
            return line.text.find(needle) != std::string::npos;
        }));
    });
}

void LogCapture::Clear() {
    m_sink->WithLines([](std::vector<Line>& lines) { lines.clear(); });
}

}  // namespace engine
