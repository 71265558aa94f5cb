/*
 * Makes the setting keys of one sound group by putting its name into a pattern.
 */
#include "kiv/game/Constant.h"

namespace KivSpace {

namespace {
std::string PutName(std::string_view format, std::string_view name) {
    std::string out(format);
    // Only the first {0} is replaced; a pattern without one is returned unchanged.
    if (const size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, name);
    return out;
}
}  // namespace

std::string Constant::Setting::SoundGroupMutedKey(std::string_view group) {
    return PutName(SoundGroupMuted, group);
}

std::string Constant::Setting::SoundGroupVolumeKey(std::string_view group) {
    return PutName(SoundGroupVolume, group);
}

}  // namespace KivSpace
