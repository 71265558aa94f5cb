// Sound groups with mute and volume, and sounds played by asset path in a group. With an audio
// output attached (SetOutput), sounds are read once from their WAV assets and really play; a
// change of a group's mute or volume reaches its sounds at once. Without one (headless runs,
// tests, machines with no audio device, --mute) every request is still checked, logged and
// counted, and completes on the next update.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class AudioDevice;
}

namespace framework {

class ResourceService;

class SoundService {
public:
    struct Group {
        std::string name;
        bool mute = false;
        float volume = 1.0f;
    };

    explicit SoundService(ResourceService* resources = nullptr) : m_resources(resources) {
        m_playing.reserve(64);
    }

    // `output` must stay alive while attached; nullptr detaches (and stops every sound).
    void SetOutput(engine::AudioDevice* output);
    bool HasOutput() const;

    bool HasSoundGroup(std::string_view name) const { return Find(name) != nullptr; }
    void AddSoundGroup(std::string name, bool mute = false, float volume = 1.0f);
    const Group* GetSoundGroup(std::string_view name) const { return Find(name); }
    void SetMute(std::string_view group, bool mute);
    void SetVolume(std::string_view group, float volume);

    // Returns a serial id, or 0 when the group does not exist or the sound asset can not be read
    // (logged once per asset). `volume` scales the group's. A looping sound plays until stopped.
    int PlaySound(std::string_view assetPath, std::string_view group, float volume = 1.0f, bool loop = false);
    bool IsPlaying(int serialId) const;
    void StopSound(int serialId);
    void StopAllSounds();
    // Sounds asked for so far (for tests and the debug console).
    int PlayedCount() const { return m_played; }
    // The loudness a sound of the group would play at (0 when muted).
    float EffectiveVolume(std::string_view group, float volume = 1.0f) const;

    void Update();

private:
    struct Playing {
        int serial = 0;
        std::string group;
        float volume = 1.0f;
        uint32_t voice = 0;
    };
    const Group* Find(std::string_view name) const;
    Group* Find(std::string_view name);
    // The output's buffer of an asset (0 when unreadable), read at the first request.
    unsigned Buffer(std::string_view assetPath);
    void ApplyGroup(const Group& group);

    ResourceService* m_resources = nullptr;
    engine::AudioDevice* m_output = nullptr;
    std::vector<Group> m_groups;
    std::vector<Playing> m_playing;
    // Looked up by view, so a request for a sound already read allocates nothing.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, unsigned, PathHash, std::equal_to<>> m_buffers;
    int m_nextSerial = 0;
    int m_played = 0;
};

}  // namespace framework
