/*
 * Converts the player's record to and from JSON, tolerating damaged members. Reading goes through
 * ReadUserSetting, which fills a fresh record member by member and collects a description of each
 * bad value; from_json wraps it for the library's own conversions and turns its false result into
 * an exception.
 */
#include "kiv/game/UserSetting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace KivSpace {

void to_json(nlohmann::json& j, const UserSetting& s) {
    j = nlohmann::json{{"LogicLevelId", s.LogicLevelId},
                       {"UILevelId", s.UILevelId},
                       {"GoldCount", s.GoldCount},
                       {"LevelIndex", s.LevelIndex},
                       {"UILevelIndex", s.UILevelIndex},
                       {"GameCount", s.GameCount},
                       {"OpenLuckyBoxIndex", s.OpenLuckyBoxIndex},
                       {"OwnerKeyCount", s.OwnerKeyCount}};
}

bool ReadUserSetting(const nlohmann::json& j, UserSetting& s, std::vector<std::string>& problems) {
    if (!j.is_object()) {
        problems.push_back(std::string("the record is a JSON ") + j.type_name() + ", not an object");
        return false;
    }
    // Filled apart from `s`, so a missing member gets the default and not whatever the caller's
    // record held before.
    UserSetting read;
    auto field = [&](const char* name, int32_t& out) {
        const auto it = j.find(name);
        if (it == j.end()) return;
        const nlohmann::json& v = *it;
        // Tested first because is_number_integer is also true for unsigned values, and one above
        // the int64 range would turn negative there. 3000000000 takes this branch and becomes
        // 2147483647.
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT32_MAX)) {
                out = static_cast<int32_t>(u);
                return;
            }
            out = INT32_MAX;
            problems.push_back(std::string("'") + name + "' is " + v.dump() + ", beyond the 32-bit range; " +
                               std::to_string(out) + " used");
            return;
        }
        if (v.is_number_integer()) {
            const auto i = v.get<int64_t>();
            out = static_cast<int32_t>(std::clamp<int64_t>(i, INT32_MIN, INT32_MAX));
            // A difference means the clamp changed the value: -3000000000 is stored as -2147483648
            // and reported.
            if (i != out)
                problems.push_back(std::string("'") + name + "' is " + v.dump() +
                                   ", beyond the 32-bit range; " + std::to_string(out) + " used");
            return;
        }
        // Fractional numbers end here too, even 3.0, and `out` still holds its default.
        problems.push_back(std::string("'") + name + "' is a " + v.type_name() + ", not a whole number; " +
                           std::to_string(out) + " kept");
    };
    field("LogicLevelId", read.LogicLevelId);
    field("UILevelId", read.UILevelId);
    field("GoldCount", read.GoldCount);
    field("LevelIndex", read.LevelIndex);
    field("UILevelIndex", read.UILevelIndex);
    field("GameCount", read.GameCount);
    field("OpenLuckyBoxIndex", read.OpenLuckyBoxIndex);
    field("OwnerKeyCount", read.OwnerKeyCount);
    s = read;
    return true;
}

void from_json(const nlohmann::json& j, UserSetting& s) {
    std::vector<std::string> problems;
    // Descriptions of single bad members are dropped on this path; only a non-object throws.
    if (!ReadUserSetting(j, s, problems))
        throw nlohmann::json::type_error::create(302, "the user record is not an object", &j);
}

}  // namespace KivSpace
