// The run's own figures, for --stats and the debug console: frame times with the simulation and
// the rendering apart, draw calls, heap allocations per frame, level load times and peak memory.
//
// A frame is "steady" when it falls in play (the level started) and neither it nor the frame
// before it showed or hid an entity (the framework tells of a show or hide in the frame after
// it), so its allocations are those of the frame's own work alone.
#pragma once

#include "engine/core/Engine.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Renderer;
}

namespace kivapp {

class RunStats {
public:
    // Marks the rendering's start and end as engine systems around the renderer's order.
    // `started` is when the app began, for the cold start figure.
    RunStats(engine::Engine& engine, int rendererOrder, std::chrono::steady_clock::time_point started);
    ~RunStats();
    RunStats(const RunStats&) = delete;
    RunStats& operator=(const RunStats&) = delete;

    // Hooks the show and hide events; call once the game's services are up.
    void Attach();
    void SetRenderer(const engine::Renderer* renderer) { m_renderer = renderer; }

    // Around each engine frame (and nothing else).
    void BeginFrame();
    void EndFrame();

    // The figures as a JSON object, and as a few lines for the console.
    std::string ToJson() const;
    void Lines(std::vector<std::string>& out) const;
    bool Write(const std::filesystem::path& file) const;

private:
    struct Mark;
    using Clock = std::chrono::steady_clock;

    void CloseSteadyFrame();

    engine::Engine& m_engine;
    std::unique_ptr<Mark> m_renderStart;
    std::unique_ptr<Mark> m_renderEnd;
    const engine::Renderer* m_renderer = nullptr;
    uint64_t m_showToken = 0;
    uint64_t m_hideToken = 0;
    int m_shownOrHidden = 0;  // show and hide events heard in the frame under way

    Clock::time_point m_frameStart;
    uint64_t m_allocationsAtStart = 0;
    int64_t m_entitiesAtStart = 0;

    std::vector<float> m_simulationMs;
    std::vector<float> m_playSimulationMs;
    std::vector<float> m_renderMs;
    std::vector<float> m_drawCalls;
    std::vector<float> m_allocations;
    std::vector<float> m_steadyAllocations;
    std::vector<float> m_loadMs;
    // The last frame, waiting to learn whether the next one hears of its shows and hides.
    bool m_pending = false;
    bool m_pendingInPlay = false;
    bool m_pendingBusy = false;
    uint64_t m_pendingAllocations = 0;
    bool m_lastBusy = true;
    // From the app's start to the end of the first frame with a level read.
    Clock::time_point m_created;
    double m_firstFrameMs = -1.0;
    double m_toFirstLevelFrameMs = -1.0;
    double m_renderOfFirstFrames = 0.0;  // render milliseconds until then
    // The level load under way: milliseconds of its frames so far.
    bool m_loading = false;
    double m_loadSoFar = 0.0;
    bool m_loadPending = false;
};

}  // namespace kivapp
