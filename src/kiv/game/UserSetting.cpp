#include "kiv/game/UserSetting.h"

#include <nlohmann/json.hpp>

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

void from_json(const nlohmann::json& j, UserSetting& s) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the user record is not an object", &j);
    UserSetting read;
    auto field = [&](const char* name, int32_t& out) {
        if (auto it = j.find(name); it != j.end()) out = it->get<int32_t>();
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
}

}  // namespace KivSpace
