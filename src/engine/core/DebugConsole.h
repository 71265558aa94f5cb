// The debug console's state: the engine log's latest lines, the frame timings, whether it shows
// and how. Hidden by default; the backquote key or SetVisible shows it, and the show-full-window
// flag makes it cover the whole window. It draws nothing itself: a window's DebugConsoleView
// (engine/platform) draws it, so the game can reach its switch without any display. The log is
// collected from construction on.
#pragma once

#include "engine/core/Engine.h"

#include <spdlog/common.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DebugConsole : public EngineSystem {
public:
    static constexpr size_t kMaxLines = 2000;
    static constexpr size_t kFrameSamples = 240;

    explicit DebugConsole(Engine& engine);
    ~DebugConsole() override;
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    void Toggle() { m_visible = !m_visible; }
    bool ShowFullWindow() const { return m_fullWindow; }
    void SetShowFullWindow(bool full) { m_fullWindow = full; }

    // Lines of figures kept by someone else (the game's run statistics), shown under the frame
    // timings; called only while the console draws.
    void SetFigures(std::function<void(std::vector<std::string>&)> figures) {
        m_figures = std::move(figures);
    }

    // Replaces `lines` with the figure lines, none when nobody keeps figures.
    void Figures(std::vector<std::string>& lines) const;

    struct LogLine {
        spdlog::level::level_enum level;
        std::string text;  // "[level] [Tag] message"
    };
    // The log lines collected so far, oldest first.
    std::vector<std::string> Lines() const;
    // Calls `visit` on each collected line, oldest first, with the log held: `visit` must not log.
    void VisitLines(const std::function<void(const LogLine&)>& visit) const;
    void ClearLines();

    // The last kFrameSamples frame times in milliseconds, a ring whose next slot is FrameCursor().
    const std::array<float, kFrameSamples>& FrameMs() const { return m_frameMs; }
    size_t FrameCursor() const { return m_frameCursor; }

    // Measures the frame and handles the toggle key.
    void Render() override;

private:
    class Sink;

    Engine& m_engine;
    std::shared_ptr<Sink> m_sink;
    bool m_visible = false;
    bool m_fullWindow = false;
    std::array<float, kFrameSamples> m_frameMs{};
    size_t m_frameCursor = 0;
    std::function<void(std::vector<std::string>&)> m_figures;
};

}  // namespace engine
