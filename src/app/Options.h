// The command line of kivrace: what a run is asked to do, read once at start-up.
#pragma once

#include "engine/core/Input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivapp {

// A key pressed at a game time, from "--press KEY@SECONDS".
struct ScriptedPress {
    engine::Key key = engine::Key::Unknown;
    double at = 0.0;
    bool done = false;
};

// "N@3" or "Space@12.5"; none for anything else (no key, an unknown key, a bad or negative time).
std::optional<ScriptedPress> ParsePress(const std::string& text);

struct Options {
    bool headless = false;
    std::string dataDir;
    uint64_t seed = 1;
    std::vector<ScriptedPress> presses;  // in the order of their times
    bool autoplay = false;
    bool idle = false;  // with autoplay: the stick is never touched
    int quitAfterLevels = 0;
    double maxSeconds = 0.0;
    std::string report;
    std::string tables = "bytes";
    std::vector<std::string> assetRoots;
    bool verbose = false;
    bool mute = false;
    // A phone held upright; any size works, and the window can be resized.
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string screenshot;
    double screenshotAt = 3.0;
    // Samples per pixel of the off-screen target and of the window's back buffer: none off-screen
    // and four in a window unless asked (each sample of a 1280x720 target costs some 7 MB of
    // colour and depth, and the software driver rounds 2 up to 4).
    int offscreenSamples = 0;
    int windowSamples = 4;
    std::string stats;
};

// Reads the command line into `options`. Returns the exit code when the run should end here
// (help asked for, or a bad option, after saying so), none when the game should start.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options);

}  // namespace kivapp
