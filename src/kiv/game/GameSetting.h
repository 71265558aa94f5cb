// The game settings asset and the scene component that holds it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kiv/camera/CameraViewPortSettingSo.h"
#include "kiv/camera/ViewPort.h"

#include <memory>
#include <string>
#include <string_view>

namespace KivSpace {

// Holds the values read from the settings asset and the scene component that gives the rest of the
// game access to them. The component's Awake fills Setting through SettingAsset and Parse, and
// callers reach it by Instance. They then ask for a camera by view or for the level switches. The
// data object is shared by pointer, so a change to it is seen by everyone who holds it.
enum class AntiAddict : int32_t { AlwaysShow = 1, AlwaysHide = 2, OnlyCN = 3 };

// The member values here are what the game runs with when the asset can't be read, because Awake
// then uses a default-constructed object.
struct GameSettingSo {
    bool cPI = false;
    bool cPILevel = false;
    CameraViewPortSettingSo Camera_Home;
    CameraViewPortSettingSo Camera_Game;
    CameraViewPortSettingSo Camera_Success;
    CameraViewPortSettingSo Camera_Fail;
    CameraViewPortSettingSo Camera_Fight;
    CameraViewPortSettingSo Camera_Home_CPI;
    CameraViewPortSettingSo Camera_Game_CPI;
    CameraViewPortSettingSo Camera_Success_CPI;
    CameraViewPortSettingSo Camera_Fail_CPI;
    CameraViewPortSettingSo Camera_Fight_CPI;
    bool ActiveDebuggerWindow = false;
    int FixedLevelIndex = -1;
    AntiAddict antiAddict = AntiAddict::AlwaysHide;

    const CameraViewPortSettingSo& CameraWhenHome() const { return Camera_Home; }
    const CameraViewPortSettingSo& CameraWhenGame() const { return Camera_Game; }
    const CameraViewPortSettingSo& CameraWhenSuccess() const { return Camera_Success; }
    const CameraViewPortSettingSo& CameraWhenFail() const { return Camera_Fail; }
    const CameraViewPortSettingSo& CameraWhenFight() const { return Camera_Fight; }
    void TogglCameraSetting() { cPI = !cPI; }
    std::string CPIInfoBox() const;
    bool IsCPI() const { return false; }
    bool IsCPILevel() const { return false; }

    // Reads the asset's JSON text; `fileName` names it in messages. False on unreadable text.
    static bool Parse(std::string_view text, std::string_view fileName, GameSettingSo& out);
};

class GameSetting : public engine::Component {
public:
    // The component has no per-frame work: it acts in Read and Awake and otherwise waits to be
    // asked.
    GameSetting() { SetTickMask(kTickNone); }

    std::shared_ptr<GameSettingSo> Setting;

    // Callers must test for null, since the handle is set only in Awake. If several components
    // wake, the last one is returned.
    static GameSetting* Instance() { return s_instance.Get(); }
    // The settings asset "GameSetting" from the built-in resources; null if absent or unreadable.
    static std::shared_ptr<GameSettingSo> SettingAsset();

    void Awake() override;
    void Read(const engine::Fields& fields) override;

    const CameraViewPortSettingSo& CameraSetting(ViewPort cameraPort) const;
    bool IsFixLevel() const { return false; }
    // One less than the stored index: 5 gives 4, and the default of -1, also used without a
    // Setting, gives -2.
    int FixedLevel() const { return (Setting ? Setting->FixedLevelIndex : -1) - 1; }

private:
    static inline engine::Handle<GameSetting> s_instance;
    std::string m_assetName = "GameSetting";
};

}  // namespace KivSpace
