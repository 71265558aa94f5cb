// Sound groups with mute and volume, and sound requests by asset path. There is no audio output
// on this platform yet: a request is checked, logged with the loudness it would have, counted,
// and completes on the next update. The groups' settings are real and persisted by the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace framework {

class SoundService {
public:
    struct Group {
        std::string name;
        bool mute = false;
        float volume = 1.0f;
    };

    bool HasSoundGroup(std::string_view name) const { return Find(name) != nullptr; }
    void AddSoundGroup(std::string name, bool mute = false, float volume = 1.0f);
    const Group* GetSoundGroup(std::string_view name) const { return Find(name); }
    void SetMute(std::string_view group, bool mute);
    void SetVolume(std::string_view group, float volume);

    // Returns a serial id, or 0 when the group does not exist. `volume` scales the group's.
    int PlaySound(const std::string& assetPath, std::string_view group, float volume = 1.0f);
    bool IsPlaying(int serialId) const;
    void StopSound(int serialId);
    void StopAllSounds();
    // Sounds asked for so far (for tests and the debug console).
    int PlayedCount() const { return m_played; }
    // The loudness a sound of the group would play at (0 when muted).
    float EffectiveVolume(std::string_view group, float volume = 1.0f) const;

    void Update();

private:
    const Group* Find(std::string_view name) const;
    Group* Find(std::string_view name);

    std::vector<Group> m_groups;
    std::vector<int> m_playing;
    int m_nextSerial = 0;
    int m_played = 0;
};

}  // namespace framework
