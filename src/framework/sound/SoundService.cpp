#include "framework/sound/SoundService.h"

#include "engine/core/Log.h"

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

void SoundService::AddSoundGroup(std::string name, bool mute, float volume) {
    if (Group* g = Find(name)) {
        g->mute = mute;
        g->volume = std::clamp(volume, 0.0f, 1.0f);
        return;
    }
    m_groups.push_back(Group{std::move(name), mute, std::clamp(volume, 0.0f, 1.0f)});
}

void SoundService::SetMute(std::string_view group, bool mute) {
    if (Group* g = Find(group)) {
        g->mute = mute;
    } else {
        s_log.Warn("Sound group '{}' is invalid.", group);
    }
}

void SoundService::SetVolume(std::string_view group, float volume) {
    if (Group* g = Find(group)) {
        g->volume = std::clamp(volume, 0.0f, 1.0f);
    } else {
        s_log.Warn("Sound group '{}' is invalid.", group);
    }
}

float SoundService::EffectiveVolume(std::string_view group, float volume) const {
    const Group* g = Find(group);
    if (!g || g->mute) return 0.0f;
    return g->volume * std::clamp(volume, 0.0f, 1.0f);
}

int SoundService::PlaySound(const std::string& assetPath, std::string_view group, float volume) {
    if (!Find(group)) {
        s_log.Warn("Sound group '{}' is invalid.", group);
        return 0;
    }
    const int serial = ++m_nextSerial;
    ++m_played;
    m_playing.push_back(serial);
    s_log.Debug("play '{}' in '{}' at volume {:.2f} (no audio output)", assetPath, group,
                EffectiveVolume(group, volume));
    return serial;
}

bool SoundService::IsPlaying(int serialId) const {
    return std::find(m_playing.begin(), m_playing.end(), serialId) != m_playing.end();
}

void SoundService::StopSound(int serialId) {
    m_playing.erase(std::remove(m_playing.begin(), m_playing.end(), serialId), m_playing.end());
}

void SoundService::StopAllSounds() {
    m_playing.clear();
}

void SoundService::Update() {
    m_playing.clear();
}

}  // namespace framework
