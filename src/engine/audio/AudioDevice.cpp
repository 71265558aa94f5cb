/*
 * Turns buffer uploads and play requests into OpenAL calls. Open and OpenLoopback differ in how
 * they get a device and both end in Finish, which starts the context and makes the sources up
 * front. Play lends a source under a fresh id, and later calls look the voice up by that id, so an
 * id whose voice has been stopped or lent again no longer matches. A non-null m_context means
 * open.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

namespace engine {

namespace {
const Logger s_log{"Audio"};
}

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open() {
    Close();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        s_log.Info("No audio output device; the game runs silent.");
        return false;
    }
    return Finish(device, false);
}

bool AudioDevice::OpenLoopback(int sampleRate) {
    Close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        s_log.Warn("The OpenAL library has no loopback device.");
        return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    m_render = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device || !m_render) {
        s_log.Warn("Can not open an OpenAL loopback device.");
        return false;
    }
    // Key and value pairs, ended by 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        s_log.Warn("The OpenAL loopback device refused stereo 16-bit at {} Hz.", sampleRate);
        return false;
    }
    // Set before Finish, which would otherwise create a context without the attributes above.
    m_context = context;
    return Finish(device, true);
}

// Owns the device from here on: on failure it destroys the context and closes the device, so the
// caller only passes on the false.
bool AudioDevice::Finish(void* rawDevice, bool loopback) {
    auto* device = static_cast<ALCdevice*>(rawDevice);
    if (!m_context) m_context = alcCreateContext(device, nullptr);
    if (!m_context || !alcMakeContextCurrent(static_cast<ALCcontext*>(m_context))) {
        if (m_context) alcDestroyContext(static_cast<ALCcontext*>(m_context));
        m_context = nullptr;
        alcCloseDevice(device);
        s_log.Warn("Can not start an OpenAL context; the game runs silent.");
        return false;
    }
    m_device = device;
    m_loopback = loopback;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    m_deviceName = name ? name : "";
    m_voices.clear();
    for (int i = 0; i < kVoices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        // Running out of sources is not a failure; the pool is just smaller than kVoices, and Play
        // returns 0 when all of it is busy.
        if (alGetError() != AL_NO_ERROR) break;
        m_voices.push_back(Voice{source, 0});
    }
    s_log.Info("Audio output '{}' with {} voices.", m_deviceName, m_voices.size());
    return true;
}

void AudioDevice::Close() {
    if (!m_context) return;
    // Order matters: OpenAL does not delete a buffer that a source still holds, so sources go
    // first; the context is made non-current before it is destroyed, and the device closes last.
    for (Voice& v : m_voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    m_voices.clear();
    if (!m_buffers.empty()) alDeleteBuffers(ALsizei(m_buffers.size()), m_buffers.data());
    m_buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_context));
    alcCloseDevice(static_cast<ALCdevice*>(m_device));
    m_context = nullptr;
    m_device = nullptr;
    m_render = nullptr;
}

unsigned AudioDevice::CreateBuffer(const PcmSound& sound) {
    if (!m_context) return 0;
    if (sound.samples.empty() || sound.sampleRate <= 0 || (sound.channels != 1 && sound.channels != 2)) {
        s_log.Warn("Refused an empty or malformed sound ({} channels, {} Hz).", sound.channels,
                   sound.sampleRate);
        return 0;
    }
    // Drops an error left by an earlier call, which the check below would blame on this sound.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // alBufferData takes a size in bytes and copies the data: one second of stereo at 44100 Hz is
    // 88200 samples, 176400 bytes.
    alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sound.samples.data(),
                 ALsizei(sound.samples.size() * sizeof(int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        s_log.Warn("OpenAL refused a sound buffer.");
        return 0;
    }
    m_buffers.push_back(buffer);
    return buffer;
}

const AudioDevice::Voice* AudioDevice::Find(uint32_t id) const {
    // 0 marks free voices, so looking for it would find one of those.
    if (id == 0) return nullptr;
    for (const Voice& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

bool AudioDevice::IsPlaying(uint32_t id) const {
    const Voice* v = Find(id);
    if (!v) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A one-shot that has ended keeps its id until Play reuses the voice, so the source's state
    // decides, not the id.
    return state == AL_PLAYING || state == AL_INITIAL;
}

uint32_t AudioDevice::Play(unsigned buffer, float gain, bool loop) {
    if (!m_context || buffer == 0) return 0;
    if (std::find(m_buffers.begin(), m_buffers.end(), buffer) == m_buffers.end()) return 0;
    Voice* free = nullptr;
    for (Voice& v : m_voices) {
        if (v.id != 0 && IsPlaying(v.id)) continue;
        free = &v;
        break;
    }
    if (!free) return 0;
    const ALuint s = free->source;
    // A source refuses a new buffer while it plays or is paused.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, ALint(buffer));
    // Game sounds are flat: no position, no distance fall-off.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcePlay(s);
    // Skips 0 on wrap: after 4294967295 comes 1.
    if (++m_nextId == 0) ++m_nextId;
    free->id = m_nextId;
    return free->id;
}

void AudioDevice::SetGain(uint32_t id, float gain) {
    if (const Voice* v = Find(id)) alSourcef(v->source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void AudioDevice::Stop(uint32_t id) {
    for (Voice& v : m_voices) {
        if (v.id != id || id == 0) continue;
        alSourceStop(v.source);
        // Frees the voice at once; a later call with the old id finds nothing.
        v.id = 0;
    }
}

void AudioDevice::StopAll() {
    for (Voice& v : m_voices) {
        if (v.id == 0) continue;
        alSourceStop(v.source);
        v.id = 0;
    }
}

void AudioDevice::RenderSamples(int16_t* out, int frames) {
    // When it returns here, out is left as it was, not filled with silence.
    if (!m_context || !m_loopback || !m_render || frames <= 0) return;
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(m_render)(static_cast<ALCdevice*>(m_device), out, frames);
}

}  // namespace engine
