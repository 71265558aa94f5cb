// The debug console: a Dear ImGui window over the game with the engine log, frame timings and
// the renderer's counters. Hidden by default; the backquote key or SetVisible shows it, and
// the show-full-window flag makes it cover the whole window. Draws only once Init has bound
// it to a window; the log is collected from construction on.
#pragma once

#include "engine/core/Engine.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Window;

class DebugConsole : public EngineSystem {
public:
    static constexpr size_t kMaxLines = 2000;
    static constexpr size_t kFrameSamples = 240;

    explicit DebugConsole(Engine& engine);
    ~DebugConsole() override;
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Sets up ImGui on the window (its context current). False when there is no window.
    bool Init(Window& window);
    void Shutdown();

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

    // The log lines collected so far, oldest first ("[level] [Tag] message").
    std::vector<std::string> Lines() const;

    // Measures the frame, handles the toggle key and, when visible, draws the console. Add it
    // to the engine after the renderer so it lands on top.
    void Render() override;

private:
    class Sink;
    void Draw();

    Engine& m_engine;
    std::shared_ptr<Sink> m_sink;
    bool m_initialised = false;
    bool m_visible = false;
    bool m_fullWindow = false;
    bool m_autoScroll = true;
    std::array<float, kFrameSamples> m_frameMs{};
    size_t m_frameCursor = 0;
    double m_lastFrameTime = -1.0;
    std::function<void(std::vector<std::string>&)> m_figures;
    std::vector<std::string> m_figureLines;
};

}  // namespace engine
