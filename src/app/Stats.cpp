/*
 * Splits each engine frame into simulation and render time and gathers the run's samples. Two
 * marker systems on either side of the renderer take the render times, while BeginFrame and
 * EndFrame bracket the whole frame and its allocations. EndFrame files the samples, but judges a
 * frame steady only once the next one has ended, so it carries that frame's figures over in the
 * pending fields. ToJson, Lines and Write only read what has gathered.
 */
#include "app/Stats.h"

#include "app/AllocationCounter.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/ProcessMemory.h"
#include "framework/entity/EntityEvents.h"
#include "framework/entity/EntityService.h"
#include "framework/event/EventService.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>

namespace kivapp {

namespace {

// Takes its own copy, as sorting would otherwise lose the frame order that Mean relies on. With no
// samples the object holds only a count of 0.
nlohmann::json Summary(std::vector<float> samples) {
    nlohmann::json j = nlohmann::json::object();
    j["count"] = samples.size();
    if (samples.empty()) return j;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        // Rounds to the nearest rank: for 11 samples, 0.90 gives 0.9 * 10 + 0.5 = 9.5, cut to
        // index 9, the tenth smallest.
        const size_t i = static_cast<size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
        return samples[std::min(i, samples.size() - 1)];
    };
    const double sum = std::accumulate(samples.begin(), samples.end(), 0.0);
    j["mean"] = sum / static_cast<double>(samples.size());
    j["p50"] = at(0.50);
    j["p90"] = at(0.90);
    j["p99"] = at(0.99);
    j["max"] = samples.back();
    return j;
}

// Averages the newest `last` values, or all of them while there are fewer; 0 when there are none.
double Mean(const std::vector<float>& v, size_t last) {
    if (v.empty()) return 0.0;
    const size_t n = std::min(last, v.size());
    return std::accumulate(v.end() - static_cast<std::ptrdiff_t>(n), v.end(), 0.0) / static_cast<double>(n);
}

// Shown and loading entities: a show still loading or a hide changes it in the frame itself.
int64_t EntityCensus() {
    const framework::EntityService* entities = KivSpace::GameEntry::Entity;
    // The two counts sit in separate halves so that they can't cancel out: going from 3 shown and
    // 1 loading to 4 and 0 keeps the sum but changes this value.
    return entities ? (static_cast<int64_t>(entities->EntityCount()) << 32) + entities->LoadingCount() : 0;
}

bool InPlay() {
    return KivSpace::Game::HasInstance() && KivSpace::Game::Instance()->State == KivSpace::GameState::Start;
}

bool LoadingLevel() {
    if (!KivSpace::Game::HasInstance()) return false;
    const KivSpace::GameState s = KivSpace::Game::Instance()->State;
    return s == KivSpace::GameState::HomeLoad || s == KivSpace::GameState::Loading;
}

}  // namespace

// Notes the time when the systems' Render pass reaches its order.
struct RunStats::Mark final : engine::EngineSystem {
    // Holds a time of the current frame only while `seen` is set; BeginFrame clears the flag, not
    // the time.
    std::chrono::steady_clock::time_point at;
    bool seen = false;
    void Render() override {
        at = std::chrono::steady_clock::now();
        seen = true;
    }
};

RunStats::RunStats(engine::Engine& engine, int rendererOrder, Clock::time_point started)
    : m_engine(engine),
      m_renderStart(std::make_unique<Mark>()),
      m_renderEnd(std::make_unique<Mark>()),
      m_created(started) {
    // With the renderer at 1000 the marks sit at 999 and 1001. Systems ordered beyond them, such
    // as the console at 1100, count as simulation.
    m_engine.AddSystem(*m_renderStart, rendererOrder - 1);
    m_engine.AddSystem(*m_renderEnd, rendererOrder + 1);
    for (auto* v : {&m_simulationMs, &m_playSimulationMs, &m_renderMs, &m_drawCalls, &m_allocations,
                    &m_steadyAllocations})
        v->reserve(1 << 14);  // five minutes of frames; growing later happens outside the counted part
}

// The engine refers to the marks and the handlers capture `this`, so both are unhooked before the
// members go. A zero token means that nothing was subscribed.
RunStats::~RunStats() {
    m_engine.RemoveSystem(*m_renderStart);
    m_engine.RemoveSystem(*m_renderEnd);
    if (framework::EventService* events = KivSpace::GameEntry::Event) {
        if (m_showToken)
            events->Unsubscribe(framework::EventId<framework::ShowEntitySuccessEventArgs>(), m_showToken);
        if (m_hideToken)
            events->Unsubscribe(framework::EventId<framework::HideEntityCompleteEventArgs>(), m_hideToken);
    }
}

void RunStats::Attach() {
    framework::EventService* events = KivSpace::GameEntry::Event;
    // Without the event service, only the entity census can tell a busy frame.
    if (!events) return;
    m_showToken = events->Subscribe<framework::ShowEntitySuccessEventArgs>(
        [this](const void*, const framework::ShowEntitySuccessEventArgs&) { ++m_shownOrHidden; });
    m_hideToken = events->Subscribe<framework::HideEntityCompleteEventArgs>(
        [this](const void*, const framework::HideEntityCompleteEventArgs&) { ++m_shownOrHidden; });
}

void RunStats::BeginFrame() {
    m_renderStart->seen = m_renderEnd->seen = false;
    m_shownOrHidden = 0;
    m_entitiesAtStart = EntityCensus();
    m_frameStart = Clock::now();
    // Read last, so that the census isn't charged to the frame. The count is per thread: EndFrame
    // must run on the same thread, and allocations made on others are not seen.
    m_allocationsAtStart = AllocationsOfThisThread();
}

void RunStats::EndFrame() {
    // Time and allocations are read before anything is stored, so growing the sample vectors costs
    // the frame nothing.
    const auto end = Clock::now();
    const uint64_t allocations = AllocationsOfThisThread() - m_allocationsAtStart;
    double renderMs = 0.0;
    // If either mark was not reached, the whole frame counts as simulation.
    if (m_renderStart->seen && m_renderEnd->seen)
        renderMs = std::chrono::duration<double, std::milli>(m_renderEnd->at - m_renderStart->at).count();
    const double totalMs = std::chrono::duration<double, std::milli>(end - m_frameStart).count();
    m_simulationMs.push_back(static_cast<float>(totalMs - renderMs));
    if (InPlay()) m_playSimulationMs.push_back(static_cast<float>(totalMs - renderMs));
    if (m_renderer) {
        m_renderMs.push_back(static_cast<float>(renderMs));
        m_drawCalls.push_back(static_cast<float>(m_renderer->LastDrawCalls()));
    }
    m_allocations.push_back(static_cast<float>(allocations));
    if (m_firstFrameMs < 0.0) m_firstFrameMs = totalMs;
    // Sums the rendering of the frames up to and including the first with a level read, then stops
    // for good.
    if (m_toFirstLevelFrameMs < 0.0) {
        m_renderOfFirstFrames += renderMs;
        const bool levelRead = KivSpace::Game::HasInstance() &&
                               (KivSpace::Game::Instance()->State == KivSpace::GameState::Loaded ||
                                KivSpace::Game::Instance()->State == KivSpace::GameState::Start);
        if (levelRead)
            m_toFirstLevelFrameMs = std::chrono::duration<double, std::milli>(end - m_created).count();
    }

    // The frame before is steady if this one heard of no shows or hides either.
    const bool busy = m_shownOrHidden > 0 || EntityCensus() != m_entitiesAtStart;
    // The pending frame needs quiet neighbours on both sides: if only frame 5 is busy, frames 4, 5
    // and 6 are left out and 3 and 7 can count.
    if (m_pending && m_pendingInPlay && !m_pendingBusy && !m_lastBusy && !busy)
        m_steadyAllocations.push_back(static_cast<float>(m_pendingAllocations));
    // Must move along before the pending fields are overwritten below. The first frame has no
    // predecessor and is treated as following a busy one.
    m_lastBusy = m_pending ? m_pendingBusy : true;
    m_pending = true;
    m_pendingInPlay = InPlay();
    m_pendingBusy = busy;
    m_pendingAllocations = allocations;

    // A level load: the frames from leaving play (or the start) to the level being read.
    if (LoadingLevel()) {
        m_loading = true;
        m_loadSoFar += totalMs;
    } else if (m_loading) {
        m_loading = false;
        // The frame that leaves the loading states belongs to the load: three loading frames of 10
        // ms and a closing one of 40 ms give 70 ms.
        m_loadMs.push_back(static_cast<float>(m_loadSoFar + totalMs));
        m_loadSoFar = 0.0;
    }
}

std::string RunStats::ToJson() const {
    nlohmann::json j;
    j["frames"] = m_simulationMs.size();
    j["simulationMs"] = Summary(m_simulationMs);
    j["simulationInPlayMs"] = Summary(m_playSimulationMs);  // frames of a level under way
    if (m_renderer) {
        j["renderMs"] = Summary(m_renderMs);
        j["drawCalls"] = Summary(m_drawCalls);
        const engine::GpuMemory gpu = m_renderer->GpuMemoryAsked();
        constexpr double kMB = 1024.0 * 1024.0;
        j["gpuMemoryAskedMB"] = {{"meshes", gpu.meshes / kMB},   {"textures", gpu.textures / kMB},
                                 {"shadow", gpu.shadow / kMB},   {"atlas", gpu.atlas / kMB},
                                 {"streams", gpu.streams / kMB}, {"total", gpu.Total() / kMB}};
    }
    j["allocationsPerFrame"] = Summary(m_allocations);
    j["allocationsPerSteadyFrame"] = Summary(m_steadyAllocations);
    j["levelLoadMs"] = Summary(m_loadMs);
    j["levelLoadsMs"] = m_loadMs;
    j["peakMemoryMB"] = engine::PeakMemoryMegabytes();
    // Cold start: from the app's start (window or off-screen target and renderer made) to the
    // end of the first frame of a level; the first frame alone, and the rendering in between.
    j["startToFirstLevelFrameMs"] = m_toFirstLevelFrameMs;
    // Stays at -1 if no frame was measured.
    j["firstFrameMs"] = m_firstFrameMs;
    j["renderBeforeFirstLevelFrameMs"] = m_renderOfFirstFrames;
    return j.dump(1);
}

void RunStats::Lines(std::vector<std::string>& out) const {
    char line[160];
    constexpr size_t kRecent = 240;
    std::snprintf(line, sizeof line, "simulation %.3f ms, render %.3f ms, %.0f draw calls (last %zu frames)",
                  Mean(m_simulationMs, kRecent), Mean(m_renderMs, kRecent), Mean(m_drawCalls, kRecent),
                  kRecent);
    out.emplace_back(line);
    // The steady mean covers the last 240 steady frames, which can reach further back than the
    // last 240 frames.
    std::snprintf(line, sizeof line, "allocations %.1f per frame, %.1f per steady frame",
                  Mean(m_allocations, kRecent), Mean(m_steadyAllocations, kRecent));
    out.emplace_back(line);
    std::snprintf(line, sizeof line, "last level load %.1f ms; peak memory %.0f MB",
                  m_loadMs.empty() ? 0.0 : m_loadMs.back(), engine::PeakMemoryMegabytes());
    out.emplace_back(line);
}

// Replaces what the file held. If it can't be opened, the stream stays failed, nothing is written
// and the result is false.
bool RunStats::Write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::trunc);
    out << ToJson() << '\n';
    return static_cast<bool>(out);
}

}  // namespace kivapp
