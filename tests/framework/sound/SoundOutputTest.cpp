// The sound service on a real OpenAL mixer (a loopback device, rendered on demand) and the WAV
// reader it feeds from.
#include "framework/TempDir.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "framework/resource/ResourceService.h"
#include "framework/sound/SoundService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Makes a 440 Hz sine with a peak of 20000, below the 16-bit limit of 32767, and writes the same
// sample to each channel in turn. The frame count is cut to a whole number: 0.01 s at 22050 gives
// 220 frames, or 440 samples in stereo.
engine::PcmSound Tone(double seconds, int channels = 1) {
    engine::PcmSound s;
    s.sampleRate = 22050;
    s.channels = channels;
    const int n = int(seconds * s.sampleRate);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            s.samples.push_back(int16_t(20000 * std::sin(2 * M_PI * 440.0 * i / s.sampleRate)));
    return s;
}

TEST(Wav, ReadsWhatItWritesAndSaysWhyABadFileIsRefused) {
    const engine::PcmSound tone = Tone(0.01, 2);
    engine::PcmSound back;
    std::string error;
    ASSERT_TRUE(engine::ReadWav(engine::WriteWav(tone), back, error)) << error;
    EXPECT_EQ(back.samples, tone.samples);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.sampleRate, 22050);

    // The cuts below rely on this layout: 12 bytes of RIFF header, a 24-byte format chunk up to
    // byte 36, then the data chunk.
    const std::string good = engine::WriteWav(Tone(0.001));
    std::string float32 = good;
    float32[20] = 3;  // IEEE float format code
    // The data chunk still announces 22 frames of 2 bytes, 44 in all, but only 34 are left.
    std::string truncated = good.substr(0, good.size() - 10);
    // Swaps the two chunks: the RIFF header, everything from byte 36, then the format chunk from
    // bytes 12 to 35.
    std::string dataFirst = good.substr(0, 12) + good.substr(36) + good.substr(12, 24);
    const std::pair<std::string, std::string> bad[] = {
        {"", "not a RIFF WAVE"},
        {"RIFF1234WAVX", "not a RIFF WAVE"},
        {float32, "only 8- or 16-bit PCM"},
        {truncated, "runs past the end"},
        {dataFirst, "data chunk comes before the format chunk"},
        {good.substr(0, 36), "no data chunk"},
    };
    for (const auto& [bytes, why] : bad) {
        // Clearing first keeps the reason of the row before from passing for this one.
        error.clear();
        EXPECT_FALSE(engine::ReadWav(bytes, back, error));
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

class SoundOutput : public ::testing::Test {
protected:
    // The sound service gets pointers to the resources and the device, so it is declared after
    // both and destroyed before them.
    kivtest::TempDir dir;
    framework::ResourceService resources;
    engine::AudioDevice audio;
    framework::SoundService sound{&resources};
    // Room for 441 stereo frames, which is 10 ms at 44100 Hz.
    std::vector<int16_t> mix = std::vector<int16_t>(2 * 441);

    void SetUp() override {
        if (!audio.OpenLoopback(44100)) GTEST_SKIP() << "no OpenAL loopback device";
        dir.Write("Sounds/Tone.wav", engine::WriteWav(Tone(1.0)));
        dir.Write("Sounds/Blip.wav", engine::WriteWav(Tone(0.02)));
        dir.Write("Sounds/Broken.wav", "RIFF....WAVEjunk");
        // The tests ask for "Assets/GameMain/Sounds/..." while the files lie in "Sounds/" under
        // this root.
        resources.AddRoot(dir.Path());
        sound.SetOutput(&audio);
        sound.AddSoundGroup("Sound");
    }
    // Lets a change of gain ramp through (the mixer eases it over some milliseconds).
    void Settle() {
        // Five blocks of 10 ms give the ramp 50 ms.
        for (int i = 0; i < 5; ++i)
            Peak();
    }
    // The loudest sample of the next 10 ms.
    int Peak() {
        // The loopback device only moves on when asked, so this call is also the tests' clock.
        audio.RenderSamples(mix.data(), 441);
        int p = 0;
        for (int16_t s : mix)
            p = std::max(p, std::abs(int(s)));
        return p;
    }
};

TEST_F(SoundOutput, AGroupsMuteAndVolumeReachItsPlayingSoundsAtOnce) {
    const int id = sound.PlaySound("Assets/GameMain/Sounds/Tone.wav", "Sound");
    ASSERT_GT(id, 0);
    Settle();
    // The full level is measured, not computed, and later levels are judged against it: from
    // 20000, half volume may land between 8000 and 12000.
    const int full = Peak();
    EXPECT_GT(full, 10000);
    sound.SetVolume("Sound", 0.5f);
    Settle();
    EXPECT_NEAR(Peak(), full / 2, full / 10);
    sound.SetMute("Sound", true);
    Settle();
    EXPECT_LE(Peak(), 16);             // dither only
    EXPECT_TRUE(sound.IsPlaying(id));  // muted, not stopped
    sound.SetMute("Sound", false);
    Settle();
    // Unmuting returns to the halved volume, not to full, hence a limit of a third.
    EXPECT_GT(Peak(), full / 3);
    sound.StopSound(id);
    Settle();
    EXPECT_LE(Peak(), 16);
}

TEST_F(SoundOutput, ASoundEndsByItselfAndABadAssetIsReportedOnce) {
    const int id = sound.PlaySound("Assets/GameMain/Sounds/Blip.wav", "Sound");
    ASSERT_GT(id, 0);
    // Renders 50 ms, well past the 20 ms of the blip, so Update finds the sound finished.
    for (int i = 0; i < 5; ++i)
        Peak();
    sound.Update();
    EXPECT_FALSE(sound.IsPlaying(id));

    engine::LogCapture capture;
    EXPECT_EQ(sound.PlaySound("Assets/GameMain/Sounds/Broken.wav", "Sound"), 0);
    EXPECT_EQ(sound.PlaySound("Assets/GameMain/Sounds/Broken.wav", "Sound"), 0);
    EXPECT_EQ(sound.PlaySound("Assets/GameMain/Sounds/Missing.wav", "Sound"), 0);
    // Both plays of the broken file returned 0, but only the first wrote to the log.
    EXPECT_EQ(capture.Count("Broken.wav' is not a usable WAV file"), 1);
    EXPECT_TRUE(
        capture.Contains("Can not read sound 'Assets/GameMain/Sounds/Missing.wav'", spdlog::level::err));
}

TEST_F(SoundOutput, MoreSoundsThanVoicesAreRefusedNotQueued) {
    int started = 0;
    // Tries four more than there are voices; each comparison adds 1 for a started sound and 0 for
    // a refused one.
    for (int i = 0; i < engine::AudioDevice::kVoices + 4; ++i)
        started += sound.PlaySound("Assets/GameMain/Sounds/Tone.wav", "Sound") > 0;
    EXPECT_EQ(started, engine::AudioDevice::kVoices);
    // Stopping gives the voices back at once: the next sound starts with nothing rendered in
    // between.
    sound.StopAllSounds();
    EXPECT_GT(sound.PlaySound("Assets/GameMain/Sounds/Tone.wav", "Sound"), 0);
}

}  // namespace
