// Sound and vibration in a played level, the home form's settings across a restart, and the
// launch scene's hidden debug switch.
#include "game/GameFixture.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/DebugConsole.h"
#include "framework/setting/SettingService.h"
#include "framework/sound/SoundService.h"
#include "kiv/data/EntityData.h"
#include "kiv/debug/AutoPlayer.h"
#include "kiv/debug/Debugging.h"
#include "kiv/game/GameEntry.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/services/NativeComponent.h"
#include "kiv/ui/CommonButton.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/UIExtension.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using KivSpace::GameState;
using KivTest::GameFixture;

// Running totals of eaten foods, split between the local player and the remaining racers.
struct Eaters {
    int player = 0;
    int others = 0;
};

// Sums the totals of racers whose handle still resolves. A racer without Data can't be told to be
// the local player, so its foods count under others.
Eaters FoodsEaten() {
    Eaters e;
    for (const auto& h : KivSpace::PlayerManager::Instance()->_playerEntitys)
        if (const KivSpace::PlayerEntity* p = h.Get())
            (p->Data && p->Data->PlayerType == KivSpace::PlayerType::MyPlayer ? e.player : e.others) +=
                p->stats.foodsEaten;
    return e;
}

// Counts the logged vibrations of exactly this length, reading one JSON object per line. A file
// that can't be opened yields 0, while a malformed line throws and fails the test.
int Vibrations(const std::filesystem::path& file, int length) {
    int n = 0;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.value("call", "") == "Vibrator" && j.value("length", 0) == length) ++n;
    }
    return n;
}

TEST_F(GameFixture, ThePlayersFoodsSoundAndVibrateOthersDoNotAndAMutedSoundGroupIsSilent) {
    engine::AudioDevice audio;
    if (!audio.OpenLoopback(44100)) GTEST_SKIP() << "no OpenAL loopback device";
    // Music would raise the measured peaks and could pass for a food's blip, so it is silenced in
    // the setting and on the live group before the output is attached.
    KivSpace::GameEntry::Setting->SetBool("Setting.MusicMuted", true);
    KivSpace::GameEntry::Sound->SetMute("Music", true);
    app->Framework().Sound().SetOutput(&audio);
    struct Detach {  // the device dies with this test body, the game only in TearDown
        KivSpace::GameApp& app;
        // Locals are destroyed in reverse order, so this runs before audio's destructor, even when
        // an ASSERT leaves the body early.
        ~Detach() { app.Framework().Sound().SetOutput(nullptr); }
    } detach{*app};
    engine->CreateObjectIn(engine->PersistentScene(), "bot").AddComponent<KivSpace::AutoPlayer>();
    ASSERT_TRUE(WaitForState(GameState::Start));

    // Each 1/60 s frame mixes 735 stereo frames; a food's blip must be heard in the frame it was
    // eaten in or the next, unless "Sound" is muted.
    std::vector<int16_t> mix(735 * 2);
    // Each call renders the next 735 frames and so moves the device's sound on by 1/60 s. Samples
    // are widened to int first, because the magnitude of -32768 doesn't fit in 16 bits.
    auto peak = [&] {
        audio.RenderSamples(mix.data(), 735);
        int p = 0;
        for (int16_t s : mix)
            p = std::max(p, std::abs(int(s)));
        return p;
    };
    int eatingFrames = 0, heard = 0, mutedEatingFrames = 0, mutedPeak = 0;
    int last = FoodsEaten().player;
    // At most 20 seconds of play: frames 0 to 599 are audible and 600 to 1199 run with "Sound"
    // muted.
    for (int frame = 0; frame < 1200 && game().State == GameState::Start; ++frame) {
        const bool muted = frame >= 600;
        if (frame == 600) KivSpace::GameEntry::Sound->SetMute("Sound", true);
        Frames(1);
        const int now = FoodsEaten().player;
        // Rendered before the check for eating, so frames without food also use up their sound and
        // an old blip isn't measured later.
        const int p = std::max(peak(), peak());  // this frame and the next one's start
        // Several foods eaten in one frame count as one eating frame.
        if (now == last) continue;
        last = now;
        if (muted) {
            ++mutedEatingFrames;
            mutedPeak = std::max(mutedPeak, p);
        } else {
            ++eatingFrames;
            heard += p > 1000;
        }
    }
    // Without enough eating frames the equality below would prove little, since 0 heard of 0 also
    // passes.
    ASSERT_GT(eatingFrames, 3);
    EXPECT_EQ(heard, eatingFrames);
    ASSERT_GT(mutedEatingFrames, 0);
    EXPECT_LE(mutedPeak, 16);  // the output's dither, nothing more

    const Eaters eaten = FoodsEaten();
    EXPECT_GT(eaten.others, 0);
    // The log covers both halves of the run, so a muted sound group must not stop vibration. Foods
    // eaten by others would push the count above the player's total.
    EXPECT_EQ(Vibrations(dataDir / "device.jsonl", 50), eaten.player);
}

TEST_F(GameFixture, TheSettingsSwitchesAreStoredAppliedAndKeptAfterARestart) {
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    Frames(2);
    auto* home =
        dynamic_cast<KivSpace::HomeForm*>(KivSpace::UIExtension::GetUIForm(KivSpace::UIFormId::HomeForm));
    ASSERT_NE(home, nullptr);
    KivSpace::SettingsPanel& panel = home->Settings;
    // A tap is a press followed by a release. A failed ASSERT in here leaves only the lambda, and
    // the test goes on.
    auto tap = [](engine::Handle<KivSpace::CommonButton>& b) {
        ASSERT_TRUE(b.Get());
        b->OnPointerDown(true);
        b->OnPointerUp(true);
    };
    EXPECT_FALSE(panel.IsOpen());
    tap(panel.OpenButton);
    EXPECT_TRUE(panel.IsOpen());
    tap(panel.MusicToggle);
    tap(panel.VibrationToggle);
    tap(panel.SoundToggle);
    tap(panel.SoundToggle);  // on again
    tap(panel.CloseButton);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(KivSpace::GameEntry::Sound->GetSoundGroup("Music")->mute);
    EXPECT_FALSE(KivSpace::GameEntry::Sound->GetSoundGroup("Sound")->mute);
    EXPECT_TRUE(KivSpace::GameEntry::Native->VibrationMuted());

    Stop();
    Boot();
    // Fetched again after Boot; home and panel came from the stopped run and aren't used past this
    // point.
    framework::SettingService& s = *KivSpace::GameEntry::Setting;
    EXPECT_TRUE(s.GetBool("Setting.MusicMuted"));
    // The default is the opposite of the expected value, so a missing key would read as true and
    // fail.
    EXPECT_FALSE(s.GetBool("Setting.SoundMuted", true));
    // No tap above addresses UI sound by itself, yet a stored false is expected for it as well.
    EXPECT_FALSE(s.GetBool("Setting.UISoundMuted", true));
    EXPECT_TRUE(s.GetBool("Setting.VibrationMuted"));
    EXPECT_TRUE(KivSpace::GameEntry::Sound->GetSoundGroup("Music")->mute);
    EXPECT_FALSE(KivSpace::GameEntry::Sound->GetSoundGroup("UISound")->mute);
    EXPECT_TRUE(KivSpace::GameEntry::Native->VibrationMuted());
}

TEST_F(GameFixture, TheLaunchSceneCarriesTheHiddenConsoleSwitch) {
    engine::DebugConsole console(*engine);
    // Registered before the taps, so that the button's effect can be observed on this console.
    engine->SetService(&console);
    auto* debug = engine->FindComponent<Debugging::DebuggingComponent>();
    ASSERT_NE(debug, nullptr);
    engine::GameObject* button = KivSpace::UGuiForm::FindChild(debug->GetGameObject(), "DebugWindowsBtn");
    ASSERT_NE(button, nullptr);
    auto* tap = button->GetComponent<Debugging::CommonButton>();
    ASSERT_NE(tap, nullptr);
    // Visibility is checked before each tap, so the console must stay hidden after 0, 1, 2 and 3
    // taps and show after the fourth.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(console.IsVisible()) << "after " << i << " taps";
        tap->OnPointerDown(true);
        tap->OnPointerUp(true);
    }
    EXPECT_TRUE(console.IsVisible());
    // The console is a local while the engine belongs to the fixture, so the engine's pointer is
    // cleared before the console goes.
    engine->SetService<engine::DebugConsole>(nullptr);
}

}  // namespace
