/*
 * Shows the debug console as an ImGui window and owns the ImGui context and its GLFW and OpenGL
 * backends. Init has to succeed before Render does anything; Render then builds and draws one
 * complete ImGui frame per call while the console is visible. Visibility and the full-window
 * choice live in the DebugConsole, so Draw reads them there and writes the user's clicks back.
 */
#include "engine/platform/DebugConsoleView.h"

#include "engine/core/DebugConsole.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/Window.h"

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>

namespace engine {

DebugConsoleView::DebugConsoleView(Engine& engine, DebugConsole& console)
    : m_engine(engine), m_console(console) {}

DebugConsoleView::~DebugConsoleView() {
    Shutdown();
}

// Needs the window's OpenGL context to be current. A closed window returns false before anything
// is created, so the call can be repeated later; once initialised, further calls return true and
// ignore their argument.
bool DebugConsoleView::Init(Window& window) {
    if (m_initialised) return true;
    if (!window.IsOpen()) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    // Passing true installs ImGui's GLFW callbacks, which forward to those already set on the
    // window. Callbacks set afterwards replace them unless they chain.
    ImGui_ImplGlfw_InitForOpenGL(window.Handle(), true);
    ImGui_ImplOpenGL3_Init("#version 330");
    m_initialised = true;
    return true;
}

// The backends go before the context they are attached to. OpenGL objects are deleted here, so the
// graphics context must still exist. A second call does nothing, which lets the destructor follow
// an explicit shutdown.
void DebugConsoleView::Shutdown() {
    if (!m_initialised) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    m_initialised = false;
}

void DebugConsoleView::Render() {
    if (!m_initialised) return;
    if (!m_console.IsVisible()) {
        // The window still reports typed characters to ImGui; drop them while nobody reads.
        ImGui::GetIO().InputQueueCharacters.resize(0);
        return;
    }
    // The backends go first because ImGui::NewFrame uses the display size and elapsed time that
    // the GLFW one supplies.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    Draw();
    ImGui::Render();
    // Draws into whichever framebuffer is bound, so the scene must be finished by now or it will
    // cover the console.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugConsoleView::Draw() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGuiWindowFlags flags = 0;
    if (m_console.ShowFullWindow()) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        flags |= ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;
    } else {
        // Applied only on first use, so the user can move and resize the window afterwards. With
        // no ini file, the placement lasts just for this run.
        ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(640, 400), ImGuiCond_FirstUseEver);
    }
    bool open = true;
    // Begin returns false when the window is collapsed or fully clipped, yet End is still
    // required. The close button is checked on both paths.
    if (!ImGui::Begin("Debug Console", &open, flags)) {
        ImGui::End();
        if (!open) m_console.SetVisible(false);
        return;
    }
    if (!open) m_console.SetVisible(false);
    // The flags for this frame are already spent, so a change shows from the next frame.
    bool fullWindow = m_console.ShowFullWindow();
    if (ImGui::Checkbox("Full window", &fullWindow)) m_console.SetShowFullWindow(fullWindow);

    // Tab bars and tab items are ended only if their begin call returned true, unlike windows and
    // child regions.
    if (ImGui::BeginTabBar("tabs")) {
        if (ImGui::BeginTabItem("Log")) {
            if (ImGui::Button("Clear")) m_console.ClearLines();
            ImGui::SameLine();
            ImGui::Checkbox("Follow", &m_autoScroll);
            ImGui::BeginChild("lines", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
            m_console.VisitLines([](const DebugConsole::LogLine& l) {
                ImVec4 color(0.85f, 0.85f, 0.85f, 1.0f);
                // Severity rises with the enum value, so this also takes critical, and the debug
                // branch also takes trace. Info keeps the default light grey.
                if (l.level >= spdlog::level::err) {
                    color = ImVec4(1.0f, 0.45f, 0.4f, 1.0f);
                } else if (l.level == spdlog::level::warn) {
                    color = ImVec4(1.0f, 0.8f, 0.35f, 1.0f);
                } else if (l.level <= spdlog::level::debug) {
                    color = ImVec4(0.6f, 0.6f, 0.6f, 1.0f);
                }
                ImGui::PushStyleColor(ImGuiCol_Text, color);
                // Unformatted output keeps percent signs in a message from being read as format
                // codes.
                ImGui::TextUnformatted(l.text.c_str(), l.text.c_str() + l.text.size());
                ImGui::PopStyleColor();
            });
            // Follows new lines only while the view is already at the bottom, so scrolling up to
            // read pauses it without clearing the checkbox.
            if (m_autoScroll && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Frame")) {
            const auto& frameMs = m_console.FrameMs();
            float sum = 0.0f, worst = 0.0f;
            for (float ms : frameMs) {
                sum += ms;
                worst = std::max(worst, ms);
            }
            // An average of 20 ms prints as 50 fps; an average of zero prints 0 instead of
            // dividing by it.
            const float average = sum / static_cast<float>(DebugConsole::kFrameSamples);
            ImGui::Text("frame %.2f ms average, %.2f ms worst (%.0f fps)", average, worst,
                        average > 0.0f ? 1000.0f / average : 0.0f);
            // The cursor is the plot's starting offset into the ring of samples. The scale reaches
            // at least 33 ms, and a worst frame of 50 ms raises it to 50.
            ImGui::PlotLines("##frames", frameMs.data(), static_cast<int>(DebugConsole::kFrameSamples),
                             static_cast<int>(m_console.FrameCursor()), nullptr, 0.0f, std::max(33.0f, worst),
                             ImVec2(-1.0f, 120.0f));
            const Time& t = m_engine.GetTime();
            ImGui::Text("time %.2f s, frame %llu, physics step %llu, time scale %.2f", t.time,
                        static_cast<unsigned long long>(t.frameCount),
                        static_cast<unsigned long long>(t.fixedStepCount), t.timeScale);
            // Without a registered renderer these rows are left out.
            if (const Renderer* r = m_engine.GetService<Renderer>()) {
                const FrameDrawLists& lists = r->DrawLists();
                ImGui::Text("draw calls %u, instances %u, batches %zu opaque / %zu transparent",
                            r->LastDrawCalls(), lists.instanceTotal, lists.opaque.size(),
                            lists.transparent.size());
                ImGui::Text("framebuffer %.0f x %.0f", lists.framebufferSize.x, lists.framebufferSize.y);
            }
            m_console.Figures(m_figureLines);
            for (const std::string& line : m_figureLines)
                ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

}  // namespace engine
