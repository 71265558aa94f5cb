// The player's progress in memory (GameEntry::User). Every read and change goes to the record;
// Save writes it through the setting service and tells the game it changed.
#pragma once

#include "kiv/game/UserSetting.h"

namespace KivSpace {

class UserComponent {
public:
    UserSetting userSetting;

    // The stored record, or a new one with the defaults (not written until the next Save).
    UserSetting GetUser() const;
    void Init() { userSetting = GetUser(); }

    int GetCurLogicLevelId() const { return userSetting.LogicLevelId; }
    int GetUILevelId() const { return userSetting.UILevelId; }
    int GoldCount() const { return userSetting.GoldCount; }
    const UserSetting& Data() const { return userSetting; }

    // The next Level row (wrapping) and the next shown number (saturating at its maximum); does
    // not save.
    int AddLogicLevelId();
    // A stored level id outside the Level table's rows (a content update with fewer levels, a
    // hand-edited file) is brought into it by the same wrapping as a win; true when it was
    // changed (with a warning). Nothing changes while the table is empty or not loaded.
    bool WrapLogicLevelId();
    void AddGold(int count);
    bool UseGold(int count);
    void Save();
    void Cached() { Save(); }
    void SendChangedEvent();
};

}  // namespace KivSpace
