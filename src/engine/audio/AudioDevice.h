// The audio output: an OpenAL Soft device and context, sound buffers and a fixed pool of voices
// (sources), so playing a sound in a steady frame allocates nothing. Open() takes the system's
// default output; on a machine without one it fails with a note in the log and the game runs
// silent. OpenLoopback() renders on demand into memory instead, for tests and tools.
#pragma once

#include "engine/audio/Wav.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioDevice {
public:
    static constexpr int kVoices = 32;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool Open();
    // Stereo 16-bit at `sampleRate`, mixed only when RenderSamples asks.
    bool OpenLoopback(int sampleRate = 44100);
    void Close();
    bool IsOpen() const { return m_context != nullptr; }
    const std::string& DeviceName() const { return m_deviceName; }

    // A buffer id, or 0 (logged) when the device is closed or the data is refused.
    unsigned CreateBuffer(const PcmSound& sound);

    // A voice id (never 0), or 0 when the device is closed, the buffer is unknown or every voice is
    // busy. `gain` is 0..1.
    uint32_t Play(unsigned buffer, float gain, bool loop);
    void SetGain(uint32_t voice, float gain);
    void Stop(uint32_t voice);
    void StopAll();
    bool IsPlaying(uint32_t voice) const;

    // Loopback devices only: mixes `frames` stereo frames into `out` (2 × frames samples).
    void RenderSamples(int16_t* out, int frames);

private:
    struct Voice {
        unsigned source = 0;
        uint32_t id = 0;  // 0 when free
    };
    bool Finish(void* device, bool loopback);
    const Voice* Find(uint32_t id) const;

    void* m_device = nullptr;   // ALCdevice
    void* m_context = nullptr;  // ALCcontext
    bool m_loopback = false;
    void* m_render = nullptr;  // alcRenderSamplesSOFT
    std::string m_deviceName;
    std::vector<Voice> m_voices;
    std::vector<unsigned> m_buffers;
    uint32_t m_nextId = 0;
};

}  // namespace engine
