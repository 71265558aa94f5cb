/*
 * Collects log lines and frame times into two fixed-size rings for a view to read. The constructor
 * hangs a Sink on the shared logger, and from then on spdlog passes each message to sink_it_ with
 * the sink's mutex held. Reading and clearing take that same mutex, so they never see a
 * half-written line. The destructor takes the sink off the logger again.
 */
#include "engine/core/DebugConsole.h"

#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace engine {

// Keeps the last kMaxLines log lines in a ring.
class DebugConsole::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    using Line = LogLine;
    static constexpr size_t kLineRoom = 160;

    // Every slot has room for a line of usual length from the start: a warning logged in play
    // then costs no allocation, also before the ring has come round once.
    Sink() {
        m_lines.resize(kMaxLines);
        for (Line& line : m_lines)
            line.text.reserve(kLineRoom);
    }

    template <typename F>
    void ForEach(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < m_count; ++i)
            f(m_lines[(m_first + i) % kMaxLines]);
    }
    void ClearLines() {
        std::lock_guard<std::mutex> lock(mutex_);
        m_first = m_count = 0;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        size_t slot;
        if (m_count < kMaxLines) {
            // While the ring fills, the new line goes just past the newest: with m_first 0 and
            // m_count 5 it takes slot 5.
            slot = (m_first + m_count++) % kMaxLines;
        } else {
            // Full: the oldest line gives its slot to the newest.
            slot = m_first;
            // With m_first at 1999 of 2000, the new line overwrites slot 1999 and m_first wraps to
            // 0, now the oldest line.
            m_first = (m_first + 1) % kMaxLines;
        }
        Line& line = m_lines[slot];
        line.level = msg.level;
        // Clearing keeps the string's capacity, so formatting reuses the slot's memory.
        line.text.clear();
        const auto level = spdlog::level::to_string_view(msg.level);
        fmt::format_to(std::back_inserter(line.text), "[{}] {}", std::string_view(level.data(), level.size()),
                       std::string_view(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}

private:
    std::vector<Line> m_lines;
    size_t m_first = 0;
    size_t m_count = 0;
};

DebugConsole::DebugConsole(Engine& engine) : m_engine(engine), m_sink(std::make_shared<Sink>()) {
    log::Init();
    log::Get()->sinks().push_back(m_sink);
}

DebugConsole::~DebugConsole() {
    auto& sinks = log::Get()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
}

std::vector<std::string> DebugConsole::Lines() const {
    std::vector<std::string> out;
    m_sink->ForEach([&](const Sink::Line& l) { out.push_back(l.text); });
    return out;
}

void DebugConsole::VisitLines(const std::function<void(const LogLine&)>& visit) const {
    m_sink->ForEach(visit);
}

void DebugConsole::ClearLines() {
    m_sink->ClearLines();
}

void DebugConsole::Figures(std::vector<std::string>& lines) const {
    lines.clear();
    if (m_figures) m_figures(lines);
}

void DebugConsole::Render() {
    // Unscaled time keeps the figure true when the game is slowed or paused: 0.016 s is stored as
    // 16 ms.
    m_frameMs[m_frameCursor] = m_engine.GetTime().unscaledDeltaTime * 1000.0f;
    m_frameCursor = (m_frameCursor + 1) % kFrameSamples;
    if (m_engine.GetInput().GetKeyDown(Key::Backquote)) Toggle();
}

}  // namespace engine
