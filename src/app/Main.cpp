// kivrace: the game. Headless (--headless) it runs the simulation as fast as it can with a
// fixed frame time, driven by scripted key presses and the auto-player.
#include "app/Options.h"
#include "app/Stats.h"

#include "engine/EngineSystems.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/DebugConsoleView.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Window.h"
#include "framework/Framework.h"
#include "framework/setting/UserDataDirectory.h"
#include "framework/sound/SoundService.h"
#include "kiv/debug/AutoPlayer.h"
#include "kiv/debug/LevelRecorder.h"
#include "kiv/game/GameApp.h"
#include "kiv/game/LoadFailure.h"
#include "kiv/game/MathUtility.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

const engine::Logger s_log{"App"};
// RunStats puts its timing marks at 999 and 1001, right around this order, so both must stay free
// of other systems. The console systems at 1100 and 1101 come after the closing mark, outside the
// measured render time.
constexpr int kRendererOrder = 1000;

// Where frames go: a window, an off-screen target, or nothing at all (headless).
struct Display {
    // Members are destroyed in reverse order: the console view and console first, then the
    // renderer, and last the off-screen context or window they draw in.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::OffscreenContext> offscreen;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::DebugConsole> console;
    std::unique_ptr<engine::DebugConsoleView> consoleView;

    engine::Vec2 FramebufferSize() const {
        if (window) return engine::Vec2(window->FramebufferSize());
        if (offscreen) return engine::Vec2(offscreen->Target().width, offscreen->Target().height);
        return {1280.0f, 720.0f};
    }
};

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    kivapp::Options o;
    if (const std::optional<int> exit = kivapp::ParseOptions(argc, argv, o)) return *exit;
    std::vector<kivapp::ScriptedPress>& presses = o.presses;

    engine::log::Init();
    if (o.verbose) engine::log::SetLevel(spdlog::level::debug);
    const std::filesystem::path dataDir = framework::UserDataDirectory(o.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    engine::log::OpenFile(dataDir / "kivrace.log");

    KivSpace::MathUtility::SetSeed(o.seed);
    KivSpace::GameOptions options;
    options.dataDirectory = dataDir;
    if (o.assetRoots.empty()) {
        options.assetRoots = {KIV_SOURCE_ASSETS_DIR, KIV_BAKED_ASSETS_DIR};
    } else {
        options.assetRoots.assign(o.assetRoots.begin(), o.assetRoots.end());
    }
    options.resourceMode =
        o.tables == "text" ? KivSpace::ResourceMode::Editor : KivSpace::ResourceMode::Package;

    std::ofstream report;
    if (!o.report.empty()) {
        report.open(o.report, std::ios::app);
        if (!report) {
            s_log.Error("can not open the report file '{}'", o.report);
            return 1;
        }
    }

    int exitCode = 0;
    {
        engine::Engine engine;
        Display display;
        // Before the game, so it outlives the sound service that plays on it.
        engine::AudioDevice audio;
        if (!o.headless) {
            engine::WindowOptions wo;
            wo.width = o.width;
            wo.height = o.height;
            wo.fullscreen = o.fullscreen;
            wo.samples = o.windowSamples;
            auto window = std::make_unique<engine::Window>();
            // A picture asked for where no display is named is drawn off-screen without trying
            // a window first: that is no failure, and the log says none.
            const bool offscreenOnly = !o.screenshot.empty() && !engine::Window::DisplayNamed();
            if (!offscreenOnly && window->Open(wo, &engine.GetInput())) {
                display.window = std::move(window);
            } else if (!o.screenshot.empty()) {
                // No display, but a picture was asked for: draw off-screen.
                auto offscreen = std::make_unique<engine::OffscreenContext>();
                if (!offscreen->Open(o.width, o.height, o.offscreenSamples)) {
                    s_log.Error("can not render off-screen: {}", offscreen->LastError());
                    return 1;
                }
                display.offscreen = std::move(offscreen);
            } else {
                std::fprintf(stderr, "kivrace: %s\n", engine::Window::kNoDisplayMessage);
                return 1;
            }
            display.renderer = std::make_unique<engine::Renderer>(engine);
            if (!display.renderer->InitGpu()) return 1;
            display.renderer->SetTarget(display.window ? display.window->Target()
                                                       : display.offscreen->Target());
            display.renderer->SetAssetRoots(options.assetRoots);
            display.renderer->SetScreenshotFolder(dataDir / "screenshots");
            engine.AddSystem(*display.renderer, kRendererOrder);
            if (display.window) {
                display.console = std::make_unique<engine::DebugConsole>(engine);
                engine.AddSystem(*display.console, 1100);
                display.consoleView = std::make_unique<engine::DebugConsoleView>(engine, *display.console);
                display.consoleView->Init(*display.window);
                engine.AddSystem(*display.consoleView, 1101);
                engine.SetService(display.console.get());  // the debug overlay's hidden switch opens it
            }
            if (!o.mute) audio.Open();
        }
        // The run's figures: for --stats, and live in the windowed console.
        std::unique_ptr<kivapp::RunStats> stats;
        if (!o.stats.empty() || display.console) {
            stats = std::make_unique<kivapp::RunStats>(engine, kRendererOrder, started);
            stats->SetRenderer(display.renderer.get());
            if (display.console)
                display.console->SetFigures(
                    [&stats](std::vector<std::string>& lines) { stats->Lines(lines); });
        }
        KivSpace::GameApp game(engine, options);
        if (audio.IsOpen()) game.Framework().Sound().SetOutput(&audio);
        game.Systems().UI().SetBuildsDrawList(display.renderer != nullptr);
        engine.SetFramesDrawn(display.renderer != nullptr);
        if (!game.Start()) return 1;
        if (stats) stats->Attach();
        KivSpace::LevelRecorder recorder;
        recorder.onFinished = [&](const KivSpace::LevelRecord& r) {
            s_log.Info("level finished: {}", r.ToJson());
            if (report) report << r.ToJson() << '\n' << std::flush;
        };
        if (o.autoplay)
            engine.CreateObjectIn(engine.PersistentScene(), "AutoPlayer")
                .AddComponent<KivSpace::AutoPlayer>(o.idle);

        // Headless and off-screen frames are one physics step long: the simulation is the same
        // at any frame length, and fewer frames make a faster run.
        const float kFrame = engine.GetTime().fixedDeltaTime;
        std::vector<engine::Key> held;
        bool screenshotTaken = o.screenshot.empty();
        auto last = std::chrono::steady_clock::now();
        for (;;) {
            // In a window the game runs in real time; headless and off-screen it steps a fixed
            // frame as fast as it can, so a run is the same every time.
            float frame = kFrame;
            if (display.window) {
                display.window->PollEvents();
                if (display.window->ShouldClose()) break;
                const auto now = std::chrono::steady_clock::now();
                frame = std::chrono::duration<float>(now - last).count();
                last = now;
                if (display.renderer) display.renderer->SetTarget(display.window->Target());
            }
            game.Systems().UI().SetScreenSize(display.FramebufferSize());
            const double next = engine.GetTime().time + frame;
            for (engine::Key k : held)
                engine.GetInput().SetKey(k, false);
            held.clear();
            for (kivapp::ScriptedPress& p : presses) {
                if (p.done || p.at > next + 1e-9) continue;
                p.done = true;
                engine.GetInput().SetKey(p.key, true);
                held.push_back(p.key);
            }
            if (stats) stats->BeginFrame();
            engine.Frame(frame);
            if (stats) stats->EndFrame();
            if (!screenshotTaken && engine.GetTime().time >= o.screenshotAt && display.renderer) {
                screenshotTaken = true;
                if (display.renderer->SavePng(o.screenshot)) {
                    s_log.Info("screenshot written to '{}'", o.screenshot);
                } else {
                    s_log.Error("could not write the screenshot '{}'", o.screenshot);
                    exitCode = 1;
                }
            }
            if (display.window) display.window->SwapBuffers();
            if (display.offscreen) display.offscreen->FinishFrame();

            // Headless there is nobody to read the error panel: end the run (after the picture, if
            // one was asked for), and say it failed.
            if (display.window == nullptr && KivSpace::LoadFailed() && screenshotTaken) {
                s_log.Error("a load failed; quitting");
                exitCode = 1;
                break;
            }
            const int played = static_cast<int>(recorder.Records().size());
            if (o.quitAfterLevels > 0 && played >= o.quitAfterLevels &&
                (!o.autoplay || recorder.UnloadedLevels() >= o.quitAfterLevels)) {
                s_log.Info("played {} levels; quitting", played);
                break;
            }
            if (o.maxSeconds > 0.0 && engine.GetTime().time >= o.maxSeconds) {
                s_log.Info("reached {} s of game time; quitting", o.maxSeconds);
                break;
            }
        }
        if (display.console) display.console->SetFigures(nullptr);
        if (!o.stats.empty() && stats && !stats->Write(o.stats)) {
            s_log.Error("could not write the statistics to '{}'", o.stats);
            exitCode = 1;
        }
    }
    return exitCode;
}
