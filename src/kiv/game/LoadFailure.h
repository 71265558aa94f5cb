// What the player sees when something the game needs could not be loaded (a preload, a level
// scene, the level's row): the reason on screen over everything else, and in the log. The game
// stays responsive: with a retry the panel is a button that hides itself and tries again; without
// one (nothing to play without the tables) it stays until the window is closed. Headless runs
// ask Failed() and end with a non-zero exit code.
//
// Built in code, not from a form asset: it must still work when the assets are what is broken.
#pragma once

#include "kiv/game/SingletonMono.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Label;
}

namespace KivSpace {

class LoadFailurePanel : public SingletonMono<LoadFailurePanel> {
public:
    // Logs `message` as an error and shows it; `retry`, when given, runs on the player's tap.
    static void Report(std::string_view message, std::function<void()> retry = {});

    bool Shown() const { return m_shown; }
    const std::string& Message() const { return m_message; }
    int Failures() const { return m_failures; }
    // The tap on the panel: hides it and runs the retry, if there is one.
    void Retry();

private:
    void Show(std::string_view message, std::function<void()> retry);
    void Build();

    bool m_built = false;
    bool m_shown = false;
    int m_failures = 0;
    std::string m_message;
    std::function<void()> m_retry;
    engine::Label* m_label = nullptr;
};

// Whether a load failure was reported on this engine (also true once the panel is hidden).
bool LoadFailed();

}  // namespace KivSpace
