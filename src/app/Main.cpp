// kivrace: the game. Headless (--headless) it runs the simulation as fast as it can with a
// fixed frame time, driven by scripted key presses and the auto-player.
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "framework/setting/UserDataDirectory.h"
#include "kiv/debug/AutoPlayer.h"
#include "kiv/debug/LevelRecorder.h"
#include "kiv/game/GameApp.h"
#include "kiv/game/LoadFailure.h"
#include "kiv/game/MathUtility.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

const engine::Logger s_log{"App"};

struct ScriptedPress {
    engine::Key key;
    double at;
    bool done = false;
};

// "N@3" or "Space@12.5".
std::optional<ScriptedPress> ParsePress(const std::string& text) {
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0) return std::nullopt;
    const engine::Key key = engine::KeyFromName(text.substr(0, at));
    if (key == engine::Key::Unknown) return std::nullopt;
    try {
        size_t used = 0;
        const double seconds = std::stod(text.substr(at + 1), &used);
        if (used != text.size() - at - 1 || seconds < 0) return std::nullopt;
        return ScriptedPress{key, seconds};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

struct Options {
    bool headless = false;
    std::string dataDir;
    uint64_t seed = 1;
    std::vector<std::string> presses;
    bool autoplay = false;
    int quitAfterLevels = 0;
    double maxSeconds = 0.0;
    std::string report;
    std::string tables = "bytes";
    std::vector<std::string> assetRoots;
    bool verbose = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;
    double screenshotAt = 3.0;
};

// Where frames go: a window, an off-screen target, or nothing at all (headless).
struct Display {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::OffscreenContext> offscreen;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::DebugConsole> console;

    engine::Vec2 FramebufferSize() const {
        if (window) return engine::Vec2(window->FramebufferSize());
        if (offscreen) return engine::Vec2(offscreen->Target().width, offscreen->Target().height);
        return {1280.0f, 720.0f};
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Kiv Race: a race-and-grow game."};
    cli.add_flag("--headless", o.headless, "Run without a window (no rendering, no display needed)");
    cli.add_option("--data-dir", o.dataDir, "Folder for settings and logs (default: $XDG_DATA_HOME/kivrace)");
    cli.add_option("--seed", o.seed, "Seed of every random draw")->capture_default_str();
    cli.add_option("--press", o.presses, "Press KEY at game time SECONDS, as KEY@SECONDS (repeatable)");
    cli.add_flag("--autoplay", o.autoplay,
                 "Play by itself: tap start, steer the racer with the joystick, tap the result button");
    cli.add_option("--quit-after-levels", o.quitAfterLevels, "Quit once this many levels have been played");
    cli.add_option("--max-seconds", o.maxSeconds, "Quit after this much game time");
    cli.add_option("--report", o.report, "Append one JSON line per finished level to this file");
    cli.add_option("--tables", o.tables, "Data table form to read: bytes (baked) or text")
        ->check(CLI::IsMember({"bytes", "text"}))
        ->capture_default_str();
    cli.add_option("--assets", o.assetRoots, "Asset folders, searched in order (default: the build's)");
    cli.add_flag("--verbose", o.verbose, "Log debug lines too");
    cli.add_option("--width", o.width, "Window width")->capture_default_str();
    cli.add_option("--height", o.height, "Window height")->capture_default_str();
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the frame at --at seconds of game time, then go on");
    cli.add_option("--at", o.screenshotAt, "Game time of the --screenshot frame")->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    std::vector<ScriptedPress> presses;
    for (const std::string& p : o.presses) {
        auto press = ParsePress(p);
        if (!press) {
            std::fprintf(stderr, "--press: '%s' is not KEY@SECONDS (e.g. N@3)\n", p.c_str());
            return 2;
        }
        presses.push_back(*press);
    }
    std::sort(presses.begin(), presses.end(), [](const auto& a, const auto& b) { return a.at < b.at; });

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
        if (!o.headless) {
            engine::WindowOptions wo;
            wo.width = o.width;
            wo.height = o.height;
            wo.fullscreen = o.fullscreen;
            auto window = std::make_unique<engine::Window>();
            if (window->Open(wo, &engine.GetInput())) {
                display.window = std::move(window);
            } else if (!o.screenshot.empty()) {
                // No display, but a picture was asked for: draw off-screen.
                auto offscreen = std::make_unique<engine::OffscreenContext>();
                if (!offscreen->Open(o.width, o.height)) {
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
            engine.AddSystem(*display.renderer, 1000);
            if (display.window) {
                display.console = std::make_unique<engine::DebugConsole>(engine);
                display.console->Init(*display.window);
                engine.AddSystem(*display.console, 1100);
            }
        }
        KivSpace::GameApp game(engine, options);
        game.Systems().UI().SetBuildsDrawList(display.renderer != nullptr);
        if (!game.Start()) return 1;
        KivSpace::LevelRecorder recorder;
        recorder.onFinished = [&](const KivSpace::LevelRecord& r) {
            s_log.Info("level finished: {}", r.ToJson());
            if (report) report << r.ToJson() << '\n' << std::flush;
        };
        if (o.autoplay)
            engine.CreateObjectIn(engine.PersistentScene(), "AutoPlayer")
                .AddComponent<KivSpace::AutoPlayer>();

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
            for (ScriptedPress& p : presses) {
                if (p.done || p.at > next + 1e-9) continue;
                p.done = true;
                engine.GetInput().SetKey(p.key, true);
                held.push_back(p.key);
            }
            engine.Frame(frame);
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
    }
    return exitCode;
}
