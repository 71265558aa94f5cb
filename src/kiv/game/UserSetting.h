// The player's stored progress: which Level row to play, the level number shown, the gold.
// Stored as one JSON object under "Setting.User"; the five fields no rule reads are kept too,
// so a stored record survives a round trip whole.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace KivSpace {

struct UserSetting {
    int32_t LogicLevelId = 0;
    int32_t UILevelId = 1;
    int32_t GoldCount = 0;
    int32_t LevelIndex = 1;
    int32_t UILevelIndex = 1;
    int32_t GameCount = 0;
    int32_t OpenLuckyBoxIndex = 1;
    int32_t OwnerKeyCount = 0;

    bool operator==(const UserSetting&) const = default;
};

void to_json(nlohmann::json& j, const UserSetting& s);
// Members missing from the stored object keep their defaults. A member of the wrong type keeps
// its default too, and one beyond the 32-bit range is saturated, while every other member is
// still read: one bad value must not cost the whole record. Each such member is described in
// `problems` ("'LogicLevelId' is a string, not a whole number; 0 kept"). False when `j` is
// not an object at all (then `s` is left unchanged).
bool ReadUserSetting(const nlohmann::json& j, UserSetting& s, std::vector<std::string>& problems);
void from_json(const nlohmann::json& j, UserSetting& s);

}  // namespace KivSpace
