// The home form's settings: music, sound and vibration switches. Each tap flips the player's
// stored choice (the sound groups' "Setting.{Group}Muted" keys; "Setting.VibrationMuted") and
// applies it at once; the setting service writes it to disk, so it holds at the next launch.
// The sound switch covers the game's effects and the forms' taps alike.
#pragma once

#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace KivSpace {

class CommonButton;

class SettingsPanel {
public:
    enum class Switch { Music, Sound, Vibration };

    // Finds "SettingsBtn", "SettingsPanel" and its switches under `form`; missing parts are
    // logged and left out.
    void Bind(engine::GameObject& form);

    void Open();
    void Close();
    bool IsOpen() const;
    void Flip(Switch which);
    // Whether the switch is on (its sound or vibration is heard or felt).
    static bool IsOn(Switch which);
    // The stored choices, applied to the sound groups and the device service.
    static void Apply();

    engine::Handle<CommonButton> OpenButton;
    engine::Handle<CommonButton> CloseButton;
    engine::Handle<CommonButton> MusicToggle;
    engine::Handle<CommonButton> SoundToggle;
    engine::Handle<CommonButton> VibrationToggle;

private:
    void Refresh();

    engine::Handle<engine::GameObject> m_panel;
};

}  // namespace KivSpace
