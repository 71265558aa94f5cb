/*
 * Filters device requests before they reach the bridge: muting stops vibrations, a timed lock
 * stops toasts, and a missing bridge makes the calls do nothing outside. Update has to run with
 * the frame time, or the lock would never open.
 */
#include "kiv/services/NativeComponent.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Native"};
}

void DesktopNativeBridge::Vibrator(int64_t length, int32_t repeat) {
    // A fight shakes the phone: built in place.
    JsonLine line;
    m_journal.Write(line.Add("call", "Vibrator").Add("length", length).Add("repeat", repeat));
}

void DesktopNativeBridge::Vibrator(const std::vector<int64_t>& pattern, int32_t repeat) {
    JsonLine line;
    m_journal.Write(
        line.Add("call", "Vibrator").Add("pattern", std::span<const int64_t>(pattern)).Add("repeat", repeat));
}

void DesktopNativeBridge::ShowToast(const std::string& msg, int32_t length) {
    m_journal.Write({{"call", "ShowToast"}, {"msg", msg}, {"length", length}});
}

void NativeComponent::Vibrate(int64_t patter, int repeat) {
    // Both NomalVibarte forms come through here, so this one test mutes them too.
    if (m_vibrationMuted || !kivJavaClass) return;
    s_log.Debug("Vibrator {} {}", patter, repeat);
    kivJavaClass->Vibrator(patter, repeat);
}

void NativeComponent::Vibrate(const std::vector<int64_t>& patter, int repeat) {
    if (m_vibrationMuted || !kivJavaClass) return;
    kivJavaClass->Vibrator(patter, repeat);
}

void NativeComponent::ShowToast(const std::string& msg, int length) {
    if (LockToast) return;
    // The wait is counted from this toast, and the lock is taken even without a bridge.
    LockTimeAdd = 0.0f;
    LockToast = true;
    if (kivJavaClass) kivJavaClass->ShowToast(msg, length);
}

void NativeComponent::Update(float dt) {
    if (!LockToast) return;
    LockTimeAdd += dt;
    if (LockTimeAdd >= LockTime) {
        LockToast = false;
        LockTimeAdd = 0.0f;
    }
}

}  // namespace KivSpace
