// Draws the debug console as a Dear ImGui window over the game: the engine log, the frame
// timings and the renderer's counters. Add it to the engine after the renderer and after the
// console itself, so that it lands on top and sees this frame's toggle; it draws only while the
// console is visible and once Init has bound it to a window.
#pragma once

#include "engine/core/Engine.h"

#include <string>
#include <vector>

namespace engine {

class DebugConsole;
class Window;

class DebugConsoleView : public EngineSystem {
public:
    DebugConsoleView(Engine& engine, DebugConsole& console);
    ~DebugConsoleView() override;
    DebugConsoleView(const DebugConsoleView&) = delete;
    DebugConsoleView& operator=(const DebugConsoleView&) = delete;

    // Sets up ImGui on the window (its context current). False when there is no window.
    bool Init(Window& window);
    void Shutdown();

    void Render() override;

private:
    void Draw();

    Engine& m_engine;
    DebugConsole& m_console;
    bool m_initialised = false;
    bool m_autoScroll = true;
    std::vector<std::string> m_figureLines;
};

}  // namespace engine
