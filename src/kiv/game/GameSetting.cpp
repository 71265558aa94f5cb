/*
 * Loads the settings asset from JSON and serves the camera setting for a requested view. Awake
 * publishes the component as the shared instance, then makes sure Setting is filled: from the
 * asset if it can be read, otherwise from a default object. After that CameraSetting only picks a
 * member of it.
 */
#include "kiv/game/GameSetting.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "framework/resource/ResourceService.h"
#include "kiv/game/GameEntry.h"

#include <nlohmann/json.hpp>

namespace KivSpace {

namespace {
const engine::Logger s_log{"GameSetting"};
// Lives as long as the program, so CameraSetting can return a reference even before Awake has
// filled Setting.
const CameraViewPortSettingSo kNoCamera;
}  // namespace

std::string GameSettingSo::CPIInfoBox() const {
    return cPI ? "现在的视角是CPI视角" : "现在的视角是上线版本的视角";
}

// Both failure returns come before the first write, so on false the caller's object is unchanged.
bool GameSettingSo::Parse(std::string_view text, std::string_view fileName, GameSettingSo& out) {
    nlohmann::json j;
    if (!engine::ObjectReader::ParseJson(text, fileName, j)) return false;
    if (!j.is_object()) {
        s_log.Error("{}: expected an object", fileName);
        return false;
    }
    const std::string where(fileName);
    const engine::Fields f(j, where);
    f.Get("cPI", out.cPI);
    f.Get("cPILevel", out.cPILevel);
    f.Get("ActiveDebuggerWindow", out.ActiveDebuggerWindow);
    f.Get("FixedLevelIndex", out.FixedLevelIndex);
    // Fields are read as plain types, so the enum goes through an int that starts at the current
    // value and is cast back only when Get reports success.
    int antiAddict = static_cast<int>(out.antiAddict);
    if (f.Get("AntiAddict", antiAddict)) out.antiAddict = static_cast<AntiAddict>(antiAddict);
    struct Slot {
        const char* key;
        CameraViewPortSettingSo* setting;
    };
    const Slot slots[] = {
        {"Camera_Home", &out.Camera_Home},         {"Camera_Game", &out.Camera_Game},
        {"Camera_Success", &out.Camera_Success},   {"Camera_Fail", &out.Camera_Fail},
        {"Camera_Fight", &out.Camera_Fight},       {"Camera_Home_CPI", &out.Camera_Home_CPI},
        {"Camera_Game_CPI", &out.Camera_Game_CPI}, {"Camera_Success_CPI", &out.Camera_Success_CPI},
        {"Camera_Fail_CPI", &out.Camera_Fail_CPI}, {"Camera_Fight_CPI", &out.Camera_Fight_CPI}};
    for (const Slot& slot : slots) {
        // A camera whose key is absent keeps the setting it already had. The key is joined to the
        // file name so that messages can point at the entry, as in "Settings/GameSetting.json:
        // /Camera_Home".
        if (const nlohmann::json* it = f.Find(slot.key))
            ReadCameraViewPortSetting(*it, where + ": /" + slot.key, *slot.setting);
    }
    return true;
}

std::shared_ptr<GameSettingSo> GameSetting::SettingAsset() {
    if (!GameEntry::Resource) return nullptr;
    static constexpr const char* kPath = "Assets/GameMain/Settings/GameSetting.json";
    std::string text;
    std::string error;
    if (!GameEntry::Resource->ReadNow(kPath, text, error)) {
        s_log.Error("Can not load the settings asset 'GameSetting': {}", error);
        return nullptr;
    }
    // Each call reads and parses the file again and returns a new object; nothing is cached or
    // shared between callers.
    auto setting = std::make_shared<GameSettingSo>();
    if (!GameSettingSo::Parse(text, "Settings/GameSetting.json", *setting)) return nullptr;
    return setting;
}

void GameSetting::Read(const engine::Fields& fields) {
    fields.Get("setting", m_assetName);
}

void GameSetting::Awake() {
    s_instance = engine::Handle<GameSetting>(this);
    // A Setting assigned before Awake is kept. "GameSetting" is the only name that loads an asset;
    // any other name falls through to the defaults below.
    if (!Setting && m_assetName == "GameSetting") Setting = SettingAsset();
    if (!Setting) {
        s_log.Error("GameSetting has no settings asset; every view uses the default camera.");
        Setting = std::make_shared<GameSettingSo>();
    }
}

const CameraViewPortSettingSo& GameSetting::CameraSetting(ViewPort cameraPort) const {
    if (!Setting) return kNoCamera;
    // The result refers into *Setting, so it must not be held after Setting is replaced. Views
    // without a case of their own get the home camera.
    switch (cameraPort) {
        case ViewPort::GameView:
            return Setting->Camera_Game;
        case ViewPort::SuccessView:
            return Setting->Camera_Success;
        case ViewPort::FailView:
            return Setting->Camera_Fail;
        case ViewPort::FightView:
            return Setting->Camera_Fight;
        default:
            return Setting->Camera_Home;
    }
}

}  // namespace KivSpace
