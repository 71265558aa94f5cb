// kivrace: the game. Headless (--headless) it runs the simulation as fast as it can with a
// fixed frame time, driven by scripted key presses and the auto-player.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "framework/setting/UserDataDirectory.h"
#include "kiv/debug/AutoPlayer.h"
#include "kiv/debug/LevelRecorder.h"
#include "kiv/game/GameApp.h"
#include "kiv/game/MathUtility.h"

#include <CLI/CLI.hpp>

#include <algorithm>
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
                 "Tap start once a level is loaded and the result button after a second");
    cli.add_option("--quit-after-levels", o.quitAfterLevels, "Quit once this many levels have been played");
    cli.add_option("--max-seconds", o.maxSeconds, "Quit after this much game time");
    cli.add_option("--report", o.report, "Append one JSON line per finished level to this file");
    cli.add_option("--tables", o.tables, "Data table form to read: bytes (baked) or text")
        ->check(CLI::IsMember({"bytes", "text"}))
        ->capture_default_str();
    cli.add_option("--assets", o.assetRoots, "Asset folders, searched in order (default: the build's)");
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
    const std::filesystem::path dataDir = framework::UserDataDirectory(o.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    engine::log::OpenFile(dataDir / "kivrace.log");
    if (!o.headless) s_log.Warn("this build has no window yet; running headless");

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
        KivSpace::GameApp game(engine, options);
        if (!game.Start()) return 1;
        KivSpace::LevelRecorder recorder;
        recorder.onFinished = [&](const KivSpace::LevelRecord& r) {
            s_log.Info("level finished: {}", r.ToJson());
            if (report) report << r.ToJson() << '\n' << std::flush;
        };
        if (o.autoplay)
            engine.CreateObjectIn(engine.PersistentScene(), "AutoPlayer")
                .AddComponent<KivSpace::AutoPlayer>();

        constexpr float kFrame = 1.0f / 60.0f;
        std::vector<engine::Key> held;
        for (;;) {
            const double next = engine.GetTime().time + kFrame;
            for (engine::Key k : held)
                engine.GetInput().SetKey(k, false);
            held.clear();
            for (ScriptedPress& p : presses) {
                if (p.done || p.at > next + 1e-9) continue;
                p.done = true;
                engine.GetInput().SetKey(p.key, true);
                held.push_back(p.key);
            }
            engine.Frame(kFrame);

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
