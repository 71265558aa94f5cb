// The device services (GameEntry::Native): short vibrations and toast notices, through the
// native bridge of the platform. The component builds the arguments, keeps the bridge and
// rate-limits toasts: a shown toast blocks the next ones for LockTime seconds of frame time, and
// the ones asked for meanwhile are dropped, not queued.
//
// The desktop bridge has no vibrator and no toasts: it writes each call, one JSON line each, to
// "device.jsonl" in the user data directory. (The desktop window library has no gamepad rumble
// in the version we build on, so vibrations reach no gamepad.)
#pragma once

#include "engine/core/Engine.h"
#include "kiv/services/JsonlJournal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KivSpace {

// The platform's native bridge, addressed by its static methods' names.
class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    // "Vibrator": one length, or a pattern of lengths; repeat -1 plays once.
    virtual void Vibrator(int64_t length, int32_t repeat) = 0;
    virtual void Vibrator(const std::vector<int64_t>& pattern, int32_t repeat) = 0;
    // "ShowToast": a short text notice.
    virtual void ShowToast(const std::string& msg, int32_t length) = 0;
};

class DesktopNativeBridge : public NativeBridge {
public:
    explicit DesktopNativeBridge(JsonlJournal journal) : m_journal(std::move(journal)) {}
    void Vibrator(int64_t length, int32_t repeat) override;
    void Vibrator(const std::vector<int64_t>& pattern, int32_t repeat) override;
    void ShowToast(const std::string& msg, int32_t length) override;

private:
    JsonlJournal m_journal;
};

class NativeComponent : public engine::EngineSystem {
public:
    // The player's choice to feel no vibrations (bool, false when not stored).
    static constexpr std::string_view VibrationMutedKey = "Setting.VibrationMuted";

    static constexpr int64_t NomalVibartePat = 50;  // length of the standard pulse
    static constexpr float LockTime = 3.0f;         // seconds a toast blocks the next one
    float LockTimeAdd = 0.0f;                       // seconds since the last toast was shown
    bool LockToast = false;                         // a toast is blocking

    explicit NativeComponent(std::unique_ptr<NativeBridge> bridge) : kivJavaClass(std::move(bridge)) {}

    void NomalVibarte() { Vibrate(NomalVibartePat, -1); }
    void NomalVibarte(int64_t _time) { Vibrate(_time, -1); }
    void Vibrate(int64_t patter, int repeat);
    void Vibrate(const std::vector<int64_t>& patter, int repeat);
    void ShowToast(const std::string& msg, int length);

    // Vibrations are dropped while muted; toasts are not affected.
    void SetVibrationMuted(bool muted) { m_vibrationMuted = muted; }
    bool VibrationMuted() const { return m_vibrationMuted; }

    void Update(float dt) override;

private:
    std::unique_ptr<NativeBridge> kivJavaClass;
    bool m_vibrationMuted = false;
};

}  // namespace KivSpace
