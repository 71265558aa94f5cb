// The debug console's state, which needs no window: the log it keeps and its toggle key.
#include "engine/core/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Key;

// Runs the console as an engine system with simulated key input, so no real window or keyboard is
// involved.
TEST(DebugConsole, CollectsTheLogAndTogglesOnTheBackquoteKey) {
    engine::Engine e;
    engine::DebugConsole console(e);
    // The console has to be registered for Frame to reach it and let it see the key.
    e.AddSystem(console, 2000);
    static const engine::Logger s_log{"ConsoleTest"};
    s_log.Warn("door {} spawned", 7);
    const auto lines = console.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[warning] [ConsoleTest] door 7 spawned");

    EXPECT_FALSE(console.IsVisible()) << "hidden by default";
    e.GetInput().SetKey(Key::Backquote, true);
    e.Frame(0.016f);
    EXPECT_TRUE(console.IsVisible());
    // Releasing the key must not toggle again; only the change from up to down counts.
    e.GetInput().SetKey(Key::Backquote, false);
    e.Frame(0.016f);
    EXPECT_TRUE(console.IsVisible()) << "toggles on the press only";
    console.SetVisible(false);
    // The full-window setting is separate from visibility, so turning it on leaves the console
    // hidden.
    console.SetShowFullWindow(true);
    EXPECT_TRUE(console.ShowFullWindow());
    EXPECT_FALSE(console.IsVisible());

    // The view keeps only the latest lines.
    for (size_t i = 0; i < engine::DebugConsole::kMaxLines + 10; ++i)
        s_log.Info("line {}", i);
    const auto kept = console.Lines();
    EXPECT_EQ(kept.size(), engine::DebugConsole::kMaxLines);
    EXPECT_EQ(kept.back(),
              "[info] [ConsoleTest] line " + std::to_string(engine::DebugConsole::kMaxLines + 9));
    EXPECT_EQ(kept.front(), "[info] [ConsoleTest] line 10");
    // The console is declared after the engine and so is destroyed first; it is removed here so
    // the engine does not keep a system that no longer exists.
    e.RemoveSystem(console);
}

}  // namespace
