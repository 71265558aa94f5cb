#include "kiv/game/UserComponent.h"

#include "engine/core/Log.h"
#include "framework/datatable/DataTableService.h"
#include "framework/event/EventService.h"
#include "framework/setting/SettingService.h"
#include "kiv/data/DRLevel.h"
#include "kiv/game/Constant.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/UserDataChangedEvent.h"

#include <limits>

namespace KivSpace {

namespace {
const engine::Logger s_log{"User"};
}

UserSetting UserComponent::GetUser() const {
    if (!GameEntry::Setting) return {};
    return GameEntry::Setting->GetObject<UserSetting>(Constant::Setting::UserSetting, UserSetting{});
}

int UserComponent::AddLogicLevelId() {
    userSetting.UILevelId += 1;
    const auto* table = GameEntry::DataTable ? GameEntry::DataTable->GetDataTable<DRLevel>() : nullptr;
    const int count = table ? table->Count() : 0;
    if (count <= 0) {
        // The Level table must hold at least one row; without it there is nothing to wrap over.
        s_log.Error("The Level table has no rows; the logic level id stays {}.", userSetting.LogicLevelId);
        return userSetting.LogicLevelId;
    }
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
