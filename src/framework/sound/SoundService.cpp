/*
 * Tracks requested sounds by serial id and plays them on an optional audio output. PlaySound
 * checks the group, gets the asset's buffer, starts a voice and records it in m_playing; Update
 * drops the records whose voice has ended, so it has to run regularly. Group changes reach the
 * recorded voices through ApplyGroup. With no open output the same bookkeeping runs, with voice 0
 * and no asset read.
 */
#include "framework/sound/SoundService.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "framework/resource/ResourceService.h"

#include <algorithm>

namespace framework {

namespace {
const engine::Logger s_log{"Sound"};
}

const SoundService::Group* SoundService::Find(std::string_view name) const {
    for (const Group& g : m_groups)
        if (g.name == name) return &g;
    return nullptr;
}

SoundService::Group* SoundService::Find(std::string_view name) {
    for (Group& g : m_groups)
        if (g.name == name) return &g;
    return nullptr;
}

void SoundService::SetOutput(engine::AudioDevice* output) {
    // Done before m_output changes, so the old voices are stopped on the output that plays them.
    StopAllSounds();
    m_buffers.clear();  // buffers belong to the output they were made on
    m_output = output;
}

bool SoundService::HasOutput() const {
    return m_output && m_output->IsOpen();
}

// Adding an existing group changes its settings instead, and sounds already playing in it follow.
void SoundService::AddSoundGroup(std::string name, bool mute, float volume) {
    if (Group* g = Find(name)) {
        g->mute = mute;
        g->volume = std::clamp(volume, 0.0f, 1.0f);
        ApplyGroup(*g);
        return;
    }
    m_groups.push_back(Group{std::move(name), mute, std::clamp(volume, 0.0f, 1.0f)});
}

void SoundService::SetMute(std::string_view group, bool mute) {
    if (Group* g = Find(group)) {
        g->mute = mute;
        ApplyGroup(*g);
    } else {
        s_log.Warn("Sound group '{}' is invalid.", group);
    }
}

void SoundService::SetVolume(std::string_view group, float volume) {
    if (Group* g = Find(group)) {
        g->volume = std::clamp(volume, 0.0f, 1.0f);
        ApplyGroup(*g);
    } else {
        s_log.Warn("Sound group '{}' is invalid.", group);
    }
}

void SoundService::ApplyGroup(const Group& group) {
    if (!HasOutput()) return;
    for (const Playing& p : m_playing)
        if (p.group == group.name) m_output->SetGain(p.voice, EffectiveVolume(group.name, p.volume));
}

// The product of two volumes held within 0 to 1: group 0.5 and sound 0.8 give 0.4. An unknown
// group counts as silent.
float SoundService::EffectiveVolume(std::string_view group, float volume) const {
    const Group* g = Find(group);
    if (!g || g->mute) return 0.0f;
    return g->volume * std::clamp(volume, 0.0f, 1.0f);
}

// Call only with an output attached, as PlaySound does, because CreateBuffer goes straight to it.
// A failure is stored as 0 and stays until SetOutput clears the map.
unsigned SoundService::Buffer(std::string_view assetPath) {
    if (auto it = m_buffers.find(assetPath); it != m_buffers.end()) return it->second;
    unsigned buffer = 0;
    std::string bytes, error;
    engine::PcmSound pcm;
    if (!m_resources) {
        s_log.Error("Can not read sound '{}': no resource service.", assetPath);
    } else if (!m_resources->ReadNow(assetPath, bytes, error)) {
        s_log.Error("Can not read sound '{}': {}", assetPath, error);
    } else if (!engine::ReadWav(bytes, pcm, error)) {
        s_log.Error("Sound '{}' is not a usable WAV file: {}", assetPath, error);
    } else {
        buffer = m_output->CreateBuffer(pcm);
    }
    m_buffers.emplace(std::string(assetPath), buffer);  // a bad asset is reported once, not at every request
    return buffer;
}

int SoundService::PlaySound(std::string_view assetPath, std::string_view group, float volume, bool loop) {
    if (!Find(group)) {
        s_log.Warn("Sound group '{}' is invalid.", group);
        return 0;
    }
    uint32_t voice = 0;
    if (HasOutput()) {
        const unsigned buffer = Buffer(assetPath);
        if (buffer == 0) return 0;
        // A muted group still takes a voice, at gain 0, so that unmuting can raise the sound while
        // it runs.
        voice = m_output->Play(buffer, EffectiveVolume(group, volume), loop);
        if (voice == 0) {
            s_log.Debug("no free voice for '{}'", assetPath);
            return 0;
        }
    } else {
        s_log.Debug("play '{}' in '{}' at volume {:.2f} (no audio output)", assetPath, group,
                    EffectiveVolume(group, volume));
    }
    const int serial = ++m_nextSerial;
    ++m_played;
    // The sound's own volume is kept, not the product, so ApplyGroup can work out the gain again
    // after a group change.
    m_playing.push_back(Playing{serial, std::string(group), std::clamp(volume, 0.0f, 1.0f), voice});
    return serial;
}

// Without an output, a recorded sound counts as playing until Update clears the list.
bool SoundService::IsPlaying(int serialId) const {
    for (const Playing& p : m_playing)
        if (p.serial == serialId) return !HasOutput() || m_output->IsPlaying(p.voice);
    return false;
}

void SoundService::StopSound(int serialId) {
    for (auto it = m_playing.begin(); it != m_playing.end(); ++it) {
        if (it->serial != serialId) continue;
        if (HasOutput()) m_output->Stop(it->voice);
        m_playing.erase(it);
        return;
    }
}

void SoundService::StopAllSounds() {
    if (HasOutput())
        for (const Playing& p : m_playing)
            m_output->Stop(p.voice);
    m_playing.clear();
}

void SoundService::Update() {
    // Requests made without an output, looping ones included, complete here.
    if (!HasOutput()) {
        m_playing.clear();
        return;
    }
    m_playing.erase(std::remove_if(m_playing.begin(), m_playing.end(),
                                   [this](const Playing& p) { return !m_output->IsPlaying(p.voice); }),
                    m_playing.end());
}

}  // namespace framework
