#include "engine/platform/DebugConsole.h"

#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace engine {

// Keeps the last kMaxLines log lines in a ring.
class DebugConsole::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };

    Sink() { m_lines.resize(kMaxLines); }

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
            slot = (m_first + m_count++) % kMaxLines;
        } else {
            // Full: the oldest line gives its slot to the newest.
            slot = m_first;
            m_first = (m_first + 1) % kMaxLines;
        }
        Line& line = m_lines[slot];
        line.level = msg.level;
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
    Shutdown();
    auto& sinks = log::Get()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
}

bool DebugConsole::Init(Window& window) {
    if (m_initialised) return true;
    if (!window.IsOpen()) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplGlfw_InitForOpenGL(window.Handle(), true);
    ImGui_ImplOpenGL3_Init("#version 330");
    m_initialised = true;
    return true;
}

void DebugConsole::Shutdown() {
    if (!m_initialised) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    m_initialised = false;
}

std::vector<std::string> DebugConsole::Lines() const {
    std::vector<std::string> out;
    m_sink->ForEach([&](const Sink::Line& l) { out.push_back(l.text); });
    return out;
}

void DebugConsole::Render() {
    m_frameMs[m_frameCursor] = m_engine.GetTime().unscaledDeltaTime * 1000.0f;
    m_frameCursor = (m_frameCursor + 1) % kFrameSamples;
    if (m_engine.GetInput().GetKeyDown(Key::Backquote)) Toggle();
    if (!m_initialised) return;
    if (!m_visible) {
        // The window still reports typed characters to ImGui; drop them while nobody reads.
        ImGui::GetIO().InputQueueCharacters.resize(0);
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    Draw();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugConsole::Draw() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGuiWindowFlags flags = 0;
    if (m_fullWindow) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        flags |= ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;
    } else {
        ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(640, 400), ImGuiCond_FirstUseEver);
    }
    bool open = true;
    if (!ImGui::Begin("Debug Console", &open, flags)) {
        ImGui::End();
        if (!open) m_visible = false;
        return;
    }
    if (!open) m_visible = false;
    ImGui::Checkbox("Full window", &m_fullWindow);

    if (ImGui::BeginTabBar("tabs")) {
        if (ImGui::BeginTabItem("Log")) {
            if (ImGui::Button("Clear")) m_sink->ClearLines();
            ImGui::SameLine();
            ImGui::Checkbox("Follow", &m_autoScroll);
            ImGui::BeginChild("lines", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
            m_sink->ForEach([](const Sink::Line& l) {
                ImVec4 color(0.85f, 0.85f, 0.85f, 1.0f);
                if (l.level >= spdlog::level::err) {
                    color = ImVec4(1.0f, 0.45f, 0.4f, 1.0f);
                } else if (l.level == spdlog::level::warn) {
                    color = ImVec4(1.0f, 0.8f, 0.35f, 1.0f);
                } else if (l.level <= spdlog::level::debug) {
                    color = ImVec4(0.6f, 0.6f, 0.6f, 1.0f);
                }
                ImGui::PushStyleColor(ImGuiCol_Text, color);
                ImGui::TextUnformatted(l.text.c_str(), l.text.c_str() + l.text.size());
                ImGui::PopStyleColor();
            });
            if (m_autoScroll && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Frame")) {
            float sum = 0.0f, worst = 0.0f;
            for (float ms : m_frameMs) {
                sum += ms;
                worst = std::max(worst, ms);
            }
            const float average = sum / static_cast<float>(kFrameSamples);
            ImGui::Text("frame %.2f ms average, %.2f ms worst (%.0f fps)", average, worst,
                        average > 0.0f ? 1000.0f / average : 0.0f);
            ImGui::PlotLines("##frames", m_frameMs.data(), static_cast<int>(kFrameSamples),
                             static_cast<int>(m_frameCursor), nullptr, 0.0f, std::max(33.0f, worst),
                             ImVec2(-1.0f, 120.0f));
            const Time& t = m_engine.GetTime();
            ImGui::Text("time %.2f s, frame %llu, physics step %llu, time scale %.2f", t.time,
                        static_cast<unsigned long long>(t.frameCount),
                        static_cast<unsigned long long>(t.fixedStepCount), t.timeScale);
            if (const Renderer* r = m_engine.GetService<Renderer>()) {
                const FrameDrawLists& lists = r->DrawLists();
                ImGui::Text("draw calls %u, instances %u, batches %zu opaque / %zu transparent",
                            r->LastDrawCalls(), lists.instanceTotal, lists.opaque.size(),
                            lists.transparent.size());
                ImGui::Text("framebuffer %.0f x %.0f", lists.framebufferSize.x, lists.framebufferSize.y);
            }
            if (m_figures) {
                m_figureLines.clear();
                m_figures(m_figureLines);
                for (const std::string& line : m_figureLines)
                    ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
            }
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

}  // namespace engine
