/*
 * Turns the command line into an Options value, with CLI11 doing the parsing and the help text.
 * Most options are bound straight to fields of the caller's Options, so a field keeps its default
 * when its option is absent. The --press texts are collected as strings first and go through
 * ParsePress after parsing has succeeded. A returned number is the exit code for ending the run,
 * and an empty result means the game should start.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kivapp {

std::optional<ScriptedPress> ParsePress(const std::string& text) {
    const size_t at = text.find('@');
    // An '@' at position 0 leaves no key name before it.
    if (at == std::string::npos || at == 0) return std::nullopt;
    const engine::Key key = engine::KeyFromName(text.substr(0, at));
    if (key == engine::Key::Unknown) return std::nullopt;
    try {
        size_t used = 0;
        const double seconds = std::stod(text.substr(at + 1), &used);
        // stod stops at the first character it can't use, so the count must cover the rest of the
        // text: for "N@3x" it used 1 of 2 characters, and the press is refused. Writing the test
        // as !(seconds >= 0) refuses NaN as well as negative times.
        if (used != text.size() - at - 1 || !(seconds >= 0)) return std::nullopt;
        return ScriptedPress{key, seconds};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& o) {
    std::vector<std::string> presses;
    CLI::App cli{"Kiv Race: a race-and-grow game."};
    cli.add_flag("--headless", o.headless, "Run without a window (no rendering, no display needed)");
    cli.add_option("--data-dir", o.dataDir, "Folder for settings and logs (default: $XDG_DATA_HOME/kivrace)");
    cli.add_option("--seed", o.seed, "Seed of every random draw")->capture_default_str();
    cli.add_option("--press", presses, "Press KEY at game time SECONDS, as KEY@SECONDS (repeatable)");
    cli.add_flag("--autoplay", o.autoplay,
                 "Play by itself: tap start, steer the racer with the joystick, tap the result button");
    cli.add_flag("--idle", o.idle, "With --autoplay: tap the buttons but never steer the racer");
    cli.add_option("--quit-after-levels", o.quitAfterLevels, "Quit once this many levels have been played");
    cli.add_option("--max-seconds", o.maxSeconds, "Quit after this much game time");
    cli.add_option("--report", o.report, "Append one JSON line per finished level to this file");
    cli.add_option("--tables", o.tables, "Data table form to read: bytes (baked) or text")
        ->check(CLI::IsMember({"bytes", "text"}))
        ->capture_default_str();
    cli.add_option("--assets", o.assetRoots, "Asset folders, searched in order (default: the build's)");
    cli.add_flag("--verbose", o.verbose, "Log debug lines too");
    cli.add_flag("--mute", o.mute,
                 "Play no sound (headless runs never do); the sound settings stay as they are");
    cli.add_option("--width", o.width, "Window width")->capture_default_str();
    cli.add_option("--height", o.height, "Window height")->capture_default_str();
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the frame at --at seconds of game time, then go on");
    cli.add_option("--at", o.screenshotAt, "Game time of the --screenshot frame")->capture_default_str();
    // One value sets both sample counts. It needs a callback because their defaults differ, and
    // those stay in place when the option is not given.
    cli.add_option_function<int>(
           "--msaa", [&o](const int& samples) { o.offscreenSamples = o.windowSamples = samples; },
           "Samples per pixel (0: no multisampling; default 4 in a window, 0 off-screen)")
        ->check(CLI::Range(0, 16));
    cli.add_option("--stats", o.stats,
                   "At exit, write frame times, draw calls, allocations per frame, level load times and "
                   "peak memory to this JSON file");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help also arrives here as a ParseError; exit prints the fitting text and returns 0 for
        // help, nonzero for a real error.
        return cli.exit(e);
    }

    o.presses.clear();
    for (const std::string& p : presses) {
        const std::optional<ScriptedPress> press = ParsePress(p);
        if (!press) {
            std::fprintf(stderr, "--press: '%s' is not KEY@SECONDS (e.g. N@3)\n", p.c_str());
            return 2;
        }
        o.presses.push_back(*press);
    }
    // Stable, so presses with equal times keep their command-line order.
    std::stable_sort(o.presses.begin(), o.presses.end(),
                     [](const ScriptedPress& a, const ScriptedPress& b) { return a.at < b.at; });
    return std::nullopt;
}

}  // namespace kivapp
