// The game's sounds by name. Each effect is a WAV asset under "Assets/GameMain/Sounds/" played in
// its sound group ("Music", "Sound" or "UISound"), so the player's mute and volume settings apply.
// Without the sound service (tests without a framework) a call does nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace KivSpace {

enum class KivSoundEffect : int32_t {
    FoodEaten,    // the player's racer takes a food
    LevelUp,      // the player's racer grows a level
    Strike,       // the player's racer strikes another
    Struck,       // the player's racer is knocked back
    DoorTaken,    // the player's racer runs through an arithmetic door
    GuardBeaten,  // the player's racer beats a checkpoint guard
    WallSmashed,  // the player's racer breaks a brick wall
    Win,          // the player's racer crosses the finish line first
    Lose,         // another racer crossed it first
    ButtonTap,    // a form's button is tapped
};

class KivSound {
public:
    struct Info {
        std::string_view asset;
        std::string_view group;
        float volume;
    };
    static constexpr std::string_view MusicAsset = "Assets/GameMain/Sounds/Music.wav";

    static const Info& Describe(KivSoundEffect effect);
    // A serial id of the sound service, or 0 when nothing plays.
    static int Play(KivSoundEffect effect);
    // Starts the music loop unless it plays already.
    static void PlayMusic();
    static void StopMusic();

private:
    static inline int s_music = 0;
};

}  // namespace KivSpace
