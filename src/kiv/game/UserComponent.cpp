#include "kiv/game/UserComponent.h"

#include "engine/core/Log.h"
#include "framework/datatable/DataTableService.h"
#include "framework/event/EventService.h"
#include "framework/setting/SettingService.h"
#include "kiv/data/DRLevel.h"
#include "kiv/game/Constant.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/UserDataChangedEvent.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <vector>

namespace KivSpace {

namespace {
const engine::Logger s_log{"User"};
}

UserSetting UserComponent::GetUser() const {
    UserSetting user;
    if (!GameEntry::Setting) return user;
    const nlohmann::json* stored = GameEntry::Setting->GetJson(Constant::Setting::UserSetting);
    if (!stored) return user;
    std::vector<std::string> problems;
    const bool read = ReadUserSetting(*stored, user, problems);
    for (const std::string& problem : problems)
        s_log.Warn("{}: setting '{}': {}{}.", GameEntry::Setting->FilePath().string(),
                   Constant::Setting::UserSetting, problem, read ? "" : "; a new record is used");
    return user;
}

bool UserComponent::WrapLogicLevelId() {
    const auto* table = GameEntry::DataTable ? GameEntry::DataTable->GetDataTable<DRLevel>() : nullptr;
    const int count = table ? table->Count() : 0;
    const int id = userSetting.LogicLevelId;
    if (count <= 0 || (id >= 0 && id < count)) return false;
    // The wrapping of a win, extended below zero: always a row id from 0 to count - 1.
    const int wrapped = ((id % count) + count) % count;
    s_log.Warn("The stored level id {} is outside the Level table's {} rows; level {} is played instead.", id,
               count, wrapped);
    userSetting.LogicLevelId = wrapped;
    return true;
}

int UserComponent::AddLogicLevelId() {
    // The shown number grows without end, so it stops at its maximum rather than turn negative.
    if (userSetting.UILevelId < std::numeric_limits<int32_t>::max()) userSetting.UILevelId += 1;
    const auto* table = GameEntry::DataTable ? GameEntry::DataTable->GetDataTable<DRLevel>() : nullptr;
    const int count = table ? table->Count() : 0;
    if (count <= 0) {
        // The Level table must hold at least one row; without it there is nothing to wrap over.
        s_log.Error("The Level table has no rows; the logic level id stays {}.", userSetting.LogicLevelId);
        return userSetting.LogicLevelId;
    }
    WrapLogicLevelId();
    userSetting.LogicLevelId = (userSetting.LogicLevelId + 1) % count;
    return userSetting.LogicLevelId;
}

void UserComponent::AddGold(int count) {
    // Summed in 64 bits: a huge gain must not wrap round to a negative purse.
    const long long sum = static_cast<long long>(userSetting.GoldCount) + count;
    userSetting.GoldCount =
        sum < 0 ? 0 : static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
    Save();
}

bool UserComponent::UseGold(int count) {
    if (static_cast<long long>(userSetting.GoldCount) - count < 0) return false;
    AddGold(-count);
    return true;
}

void UserComponent::Save() {
    if (GameEntry::Setting) {
        GameEntry::Setting->SetObject(Constant::Setting::UserSetting, userSetting);
        GameEntry::Setting->Save();
    }
    SendChangedEvent();
}

void UserComponent::SendChangedEvent() {
    if (GameEntry::Event) GameEntry::Event->Fire(this, std::make_unique<UserDataChangedEvent>());
}

}  // namespace KivSpace
