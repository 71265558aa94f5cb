/*
 * Turns an effect value into an asset, group and volume through one table and passes them to the
 * sound service, while a single static id remembers the music loop between calls.
 */
#include "kiv/services/KivSound.h"

#include "framework/sound/SoundService.h"
#include "kiv/game/GameEntry.h"

namespace KivSpace {

namespace {
// Indexed by the numeric value of KivSoundEffect, so the rows must follow the order of that enum:
// Strike is 2 and takes the third row. A new effect needs its row at the same position.
constexpr KivSound::Info kEffects[] = {
    {"Assets/GameMain/Sounds/Eat.wav", "Sound", 0.6f},
    {"Assets/GameMain/Sounds/LevelUp.wav", "Sound", 0.9f},
    {"Assets/GameMain/Sounds/Strike.wav", "Sound", 1.0f},
    {"Assets/GameMain/Sounds/Struck.wav", "Sound", 1.0f},
    {"Assets/GameMain/Sounds/Door.wav", "Sound", 0.9f},
    {"Assets/GameMain/Sounds/GuardBeaten.wav", "Sound", 1.0f},
    {"Assets/GameMain/Sounds/WallSmash.wav", "Sound", 1.0f},
    {"Assets/GameMain/Sounds/Win.wav", "Sound", 1.0f},
    {"Assets/GameMain/Sounds/Lose.wav", "Sound", 1.0f},
    {"Assets/GameMain/Sounds/Tap.wav", "UISound", 0.8f},
};
}  // namespace

const KivSound::Info& KivSound::Describe(KivSoundEffect effect) {
    return kEffects[static_cast<size_t>(effect)];
}

int KivSound::Play(KivSoundEffect effect) {
    framework::SoundService* sound = GameEntry::Sound;
    if (!sound) return 0;
    const Info& info = Describe(effect);
    return sound->PlaySound(info.asset, info.group, info.volume);
}

void KivSound::PlayMusic() {
    framework::SoundService* sound = GameEntry::Sound;
    // An id whose sound has ended does not count as playing, so a later call starts the loop
    // afresh.
    if (!sound || (s_music && sound->IsPlaying(s_music))) return;
    // Without an output a sound "ends" at the next update: only a real loop is worth keeping.
    s_music = sound->PlaySound(MusicAsset, "Music", 1.0f, true);
    if (!sound->HasOutput()) s_music = 0;
}

void KivSound::StopMusic() {
    if (GameEntry::Sound && s_music) GameEntry::Sound->StopSound(s_music);
    s_music = 0;
}

}  // namespace KivSpace
