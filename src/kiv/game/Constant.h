// Names the game reads settings and assets by, in one place.
#pragma once

#include <string>
#include <string_view>

namespace KivSpace {

struct Constant {
    // Keys of the persisted settings.
    struct Setting {
        static constexpr std::string_view UserSetting = "Setting.User";
        static constexpr std::string_view Language = "Setting.Language";
        static constexpr std::string_view MusicMuted = "Setting.MusicMuted";
        static constexpr std::string_view SoundMuted = "Setting.SoundMuted";
        static constexpr std::string_view UISoundMuted = "Setting.UISoundMuted";
        static constexpr std::string_view MusicVolume = "Setting.MusicVolume";
        static constexpr std::string_view SoundVolume = "Setting.SoundVolume";
        static constexpr std::string_view UISoundVolume = "Setting.UISoundVolume";
        static constexpr std::string_view SoundGroupMuted = "Setting.{0}Muted";
        static constexpr std::string_view SoundGroupVolume = "Setting.{0}Volume";

        // "Setting.{0}Muted" / "Setting.{0}Volume" with the sound group's name put in.
        static std::string SoundGroupMutedKey(std::string_view group);
        static std::string SoundGroupVolumeKey(std::string_view group);
    };

    // Asset load priorities: a higher value loads first.
    struct AssetPriority {
        static constexpr int DataTableAsset = 100;
        static constexpr int PlayerAsset = 90;
        static constexpr int UIFormAsset = 50;
        static constexpr int FontAsset = 50;
        static constexpr int DefaultAsset = 0;
    };
};

}  // namespace KivSpace
