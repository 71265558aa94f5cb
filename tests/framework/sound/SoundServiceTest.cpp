/*
 * Checks the sound service's own bookkeeping with no audio device attached. Group volume and mute
 * combine with a sound's volume into one effective loudness, and sounds get positive ids that
 * count as playing until they are stopped or the next Update comes. A group must be added before
 * sounds can play in it; for an unknown one the setters and PlaySound log a warning, and PlaySound
 * returns 0.
 */
#include "framework/sound/SoundService.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using framework::SoundService;

TEST(SoundService, AGroupsMuteAndVolumeSetTheLoudnessOfItsSounds) {
    SoundService sound;
    sound.AddSoundGroup("Music", false, 0.5f);
    EXPECT_TRUE(sound.HasSoundGroup("Music"));
    EXPECT_FLOAT_EQ(sound.EffectiveVolume("Music"), 0.5f);
    // The second argument is the sound's own volume, multiplied by the group's: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(sound.EffectiveVolume("Music", 0.5f), 0.25f);
    sound.SetMute("Music", true);
    EXPECT_EQ(sound.EffectiveVolume("Music"), 0.0f);
    EXPECT_EQ(sound.GetSoundGroup("Music")->volume, 0.5f);  // muting keeps the volume for later
    sound.SetMute("Music", false);
    EXPECT_FLOAT_EQ(sound.EffectiveVolume("Music"), 0.5f);

    // Settings again for a group that exists replace its mute and volume.
    sound.AddSoundGroup("Music", true, 0.8f);
    EXPECT_TRUE(sound.GetSoundGroup("Music")->mute);
    EXPECT_FLOAT_EQ(sound.GetSoundGroup("Music")->volume, 0.8f);

    engine::LogCapture capture;
    sound.SetMute("Nope", true);
    sound.SetVolume("Nope", 0.3f);
    // One warning for each setter; neither creates the group.
    EXPECT_EQ(capture.Count("Sound group 'Nope' is invalid."), 2);
    EXPECT_FALSE(sound.HasSoundGroup("Nope"));
    EXPECT_EQ(sound.EffectiveVolume("Nope"), 0.0f);
}

TEST(SoundService, VolumesStayBetweenSilenceAndFullHoweverTheyAreSet) {
    struct Case {
        float asked;
        float kept;
    };
    for (const Case c :
         {Case{-0.5f, 0.0f}, Case{0.0f, 0.0f}, Case{0.3f, 0.3f}, Case{1.0f, 1.0f}, Case{2.5f, 1.0f}}) {
        // A fresh service for each case keeps "New" a group that did not exist before, so
        // creating, adding again and setting are three separate ways in.
        SoundService sound;
        sound.AddSoundGroup("New", false, c.asked);
        sound.AddSoundGroup("Again");
        sound.AddSoundGroup("Again", false, c.asked);
        sound.AddSoundGroup("Set");
        sound.SetVolume("Set", c.asked);
        for (const char* group : {"New", "Again", "Set"}) {
            EXPECT_FLOAT_EQ(sound.GetSoundGroup(group)->volume, c.kept) << group << " " << c.asked;
            // The sound's volume is limited to 1 before the multiplication: a group at 0.3 asked
            // with 3.0 gives 0.3, not 0.9.
            EXPECT_FLOAT_EQ(sound.EffectiveVolume(group, 3.0f), c.kept) << group << " " << c.asked;
        }
    }
}

TEST(SoundService, ASoundPlaysUntilTheNextUpdateUnlessStoppedAndNeedsAKnownGroup) {
    SoundService sound;
    sound.AddSoundGroup("Effect");
    const int a = sound.PlaySound("Assets/GameMain/Sounds/Eat.wav", "Effect");
    const int b = sound.PlaySound("Assets/GameMain/Sounds/Hit.wav", "Effect", 0.5f);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(sound.IsPlaying(a));
    sound.StopSound(a);
    EXPECT_FALSE(sound.IsPlaying(a));
    EXPECT_TRUE(sound.IsPlaying(b));
    // With no mixer to tell when a sound ends, Update ends those still playing.
    sound.Update();
    EXPECT_FALSE(sound.IsPlaying(b));
    // Counts sounds started, including the one stopped early; the refused play below leaves it at
    // 2.
    EXPECT_EQ(sound.PlayedCount(), 2);

    engine::LogCapture capture;
    EXPECT_EQ(sound.PlaySound("Assets/GameMain/Sounds/Eat.wav", "Music"), 0);
    EXPECT_TRUE(capture.Contains("Sound group 'Music' is invalid.", spdlog::level::warn));
    EXPECT_EQ(sound.PlayedCount(), 2);

    const int c = sound.PlaySound("Assets/GameMain/Sounds/Eat.wav", "Effect");
    sound.StopAllSounds();
    EXPECT_FALSE(sound.IsPlaying(c));
}

}  // namespace
