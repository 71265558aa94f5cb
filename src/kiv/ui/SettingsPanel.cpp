/*
 * Connects the settings buttons to the player's stored choices. A tap plays the button sound and
 * runs Flip, which writes the choice, has Apply pass it to the sound and device services and has
 * Refresh rewrite the labels. The choices live in the setting service and not in the panel, and
 * they are stored as "muted", the inverse of what IsOn reports.
 */
#include "kiv/ui/SettingsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/localization/LocalizationService.h"
#include "framework/setting/SettingService.h"
#include "framework/sound/SoundService.h"
#include "kiv/game/Constant.h"
#include "kiv/game/GameEntry.h"
#include "kiv/services/KivSound.h"
#include "kiv/services/NativeComponent.h"
#include "kiv/ui/CommonButton.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/UGuiForm.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"UI"};

struct SwitchInfo {
    const char* button;
    const char* labelKey;
};
// In the order of SettingsPanel::Switch, whose values index this table.
constexpr SwitchInfo kSwitches[] = {
    {"MusicToggle", "Settings.Music"},
    {"SoundToggle", "Settings.Sound"},
    {"VibrationToggle", "Settings.Vibration"},
};

const SwitchInfo& Info(SettingsPanel::Switch s) {
    return kSwitches[static_cast<int>(s)];
}

CommonButton* Button(engine::GameObject& root, const char* name) {
    engine::GameObject* o = UGuiForm::FindChild(root, name);
    CommonButton* b = o ? o->GetComponent<CommonButton>() : nullptr;
    if (!b) s_log.Warn("The settings panel has no button '{}'.", name);
    return b;
}

// Without a setting service nothing is stored, and Muted goes on reporting false.
void SetMuted(std::string_view key, bool muted) {
    if (GameEntry::Setting) GameEntry::Setting->SetBool(key, muted);
}

// Falls back to the key itself, so a label still gets some text when there is no localization or
// no such entry.
std::string Localised(const std::string& key) {
    if (!GameEntry::Localization || !GameEntry::Localization->HasRawString(key)) return key;
    return GameEntry::Localization->GetString(key);
}

bool Muted(std::string_view key) {
    // A choice never stored reads as not muted, so each switch starts out on.
    return GameEntry::Setting && GameEntry::Setting->GetBool(key, false);
}
}  // namespace

void SettingsPanel::Bind(engine::GameObject& form) {
    engine::GameObject* panel = UGuiForm::FindChild(form, "SettingsPanel");
    if (!panel) {
        s_log.Warn("The home form has no 'SettingsPanel'.");
        return;
    }
    m_panel = engine::Handle<engine::GameObject>(panel);
    // Looks the button up under the given root, because the open button sits outside the panel. A
    // missing button leaves its handle empty, which Refresh skips. The actions capture this
    // object, so it has to outlive the listeners.
    auto bind = [&](engine::Handle<CommonButton>& handle, engine::GameObject& root, const char* name,
                    CommonButton::Action action) {
        if (CommonButton* b = Button(root, name)) {
            handle = engine::Handle<CommonButton>(b);
            b->AddClickListen([action = std::move(action)] {
                // Played before the action, so the tap that turns the sound off is requested while
                // the old choice still holds.
                KivSound::Play(KivSoundEffect::ButtonTap);
                action();
            });
        }
    };
    bind(OpenButton, form, "SettingsBtn", [this] { Open(); });
    bind(CloseButton, *panel, "SettingsCloseBtn", [this] { Close(); });
    bind(MusicToggle, *panel, Info(Switch::Music).button, [this] { Flip(Switch::Music); });
    bind(SoundToggle, *panel, Info(Switch::Sound).button, [this] { Flip(Switch::Sound); });
    bind(VibrationToggle, *panel, Info(Switch::Vibration).button, [this] { Flip(Switch::Vibration); });
    // The panel starts hidden, whatever state the scene gave it.
    Close();
}

void SettingsPanel::Open() {
    if (engine::GameObject* p = m_panel.Get()) p->SetActive(true);
    // Brings the labels up to date with the stored choices each time the panel is shown.
    Refresh();
}

void SettingsPanel::Close() {
    if (engine::GameObject* p = m_panel.Get()) p->SetActive(false);
}

bool SettingsPanel::IsOpen() const {
    const engine::GameObject* p = m_panel.Get();
    return p && p->ActiveSelf();
}

bool SettingsPanel::IsOn(Switch which) {
    switch (which) {
        case Switch::Music:
            return !Muted(Constant::Setting::MusicMuted);
        case Switch::Sound:
            return !Muted(Constant::Setting::SoundMuted);
        case Switch::Vibration:
            return !Muted(NativeComponent::VibrationMutedKey);
    }
    return false;
}

// With the sound on, IsOn gives true, and true is stored as the muted flag; the next tap reads
// false and stores false.
void SettingsPanel::Flip(Switch which) {
    const bool muted = IsOn(which);  // on now, so muted after the tap
    switch (which) {
        case Switch::Music:
            SetMuted(Constant::Setting::MusicMuted, muted);
            break;
        case Switch::Sound:
            SetMuted(Constant::Setting::SoundMuted, muted);
            // Written together with the effects' key, because IsOn reads only SoundMuted for this
            // switch and the two groups must not drift apart.
            SetMuted(Constant::Setting::UISoundMuted, muted);
            break;
        case Switch::Vibration:
            SetMuted(NativeComponent::VibrationMutedKey, muted);
            break;
    }
    // Both calls read the choice back from the setting service, so they have to come after the
    // writes above.
    Apply();
    Refresh();
}

// Works from the stored choices alone and needs no bound panel. Each group is checked first, so a
// setup lacking one still gets the others applied.
void SettingsPanel::Apply() {
    if (framework::SoundService* sound = GameEntry::Sound) {
        if (sound->HasSoundGroup("Music")) sound->SetMute("Music", Muted(Constant::Setting::MusicMuted));
        if (sound->HasSoundGroup("Sound")) sound->SetMute("Sound", Muted(Constant::Setting::SoundMuted));
        if (sound->HasSoundGroup("UISound"))
            sound->SetMute("UISound", Muted(Constant::Setting::UISoundMuted));
    }
    if (GameEntry::Native) GameEntry::Native->SetVibrationMuted(Muted(NativeComponent::VibrationMutedKey));
}

void SettingsPanel::Refresh() {
    // Same order as the Switch values, since the loop index is cast to a Switch.
    const engine::Handle<CommonButton>* buttons[] = {&MusicToggle, &SoundToggle, &VibrationToggle};
    for (int i = 0; i < 3; ++i) {
        CommonButton* b = buttons[i]->Get();
        if (!b) continue;
        const Switch which = static_cast<Switch>(i);
        engine::GameObject* text = UGuiForm::FindChild(b->GetGameObject(), "Text");
        // The translated on or off word is passed as an argument to the switch's own label text.
        SetLocalText(text, Info(which).labelKey, {Localised(IsOn(which) ? "Settings.On" : "Settings.Off")});
    }
}

}  // namespace KivSpace
