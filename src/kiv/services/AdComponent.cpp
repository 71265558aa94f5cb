/*
 * Puts its own lambdas between the caller and the ad backend: when the backend answers, the
 * caller's callback runs first and the matching KivADEvent follows. The lambdas copy the caller's
 * callbacks and scene, since an answer can come after the request has returned, and those that
 * fire events also hold this component, which must therefore outlive pending answers. A rewarded
 * video additionally mutes the sound before the request and restores it when the close arrives.
 */
#include "kiv/services/AdComponent.h"

#include "engine/core/Log.h"
#include "framework/setting/SettingService.h"
#include "framework/sound/SoundService.h"
#include "kiv/game/Constant.h"
#include "kiv/game/GameEntry.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"AD"};
}

AdComponent::AdComponent(std::unique_ptr<DefaultADHelper> backend) : helper(std::move(backend)) {
    // The other methods use the backend without a null check, so a missing one is replaced by a
    // simulator whose default journal has no path and records nothing.
    if (!helper) helper = std::make_unique<EditorADHelper>();
}

std::unique_ptr<DefaultADHelper> AdComponent::CreateHelper(QorAdSdk* publisherSdk, JsonlJournal journal) {
    // The helper keeps only a reference, so the SDK object must outlive it; the journal is not
    // used on this branch.
    if (publisherSdk) return std::make_unique<QorADHelper>(*publisherSdk);
    return std::make_unique<EditorADHelper>(std::move(journal));
}

void AdComponent::ShowInterstitial(ADResultCallbacks callbacks, const std::string& scene) {
    // The slot is a pointer to one of the callback getters, which lets one lambda serve all three
    // moments. The log line is kept as a bare pointer, so pass string literals.
    auto wrap = [this, callbacks, scene](const char* line, KivADAction action,
                                         const ADResultCallback& (ADResultCallbacks::*slot)() const) {
        return [this, callbacks, scene, line, action, slot](const ADResult& result) {
            s_log.Debug("{}", line);
            ADResultCallbacks::Call((callbacks.*slot)(), result);
            FireADEvent(this, KivADType::Interstitial, action, result, scene);
        };
    };
    // Show, close, click is the constructor's order; all have the same type, so a swap would still
    // compile.
    helper->ShowInterstitial(
        ADResultCallbacks(
            wrap("ShowInterstitial=====show", KivADAction::Show, &ADResultCallbacks::onShowCallback),
            wrap("ShowInterstitial=====close", KivADAction::Close, &ADResultCallbacks::onCloseCallback),
            wrap("ShowInterstitial=====click", KivADAction::Clicked, &ADResultCallbacks::onClickCallback)),
        scene);
}

void AdComponent::ShowNativeAd(ADResultCallbacks callbacks, int adsPos) {
    auto wrap = [this, callbacks](const char* line, KivADAction action,
                                  const ADResultCallback& (ADResultCallbacks::*slot)() const) {
        return [this, callbacks, line, action, slot](const ADResult& result) {
            s_log.Debug("{}", line);
            ADResultCallbacks::Call((callbacks.*slot)(), result);
            FireADEvent(this, KivADType::Native, action, result, "");
        };
    };
    // Passes the two receive answers on without firing an event.
    auto only = [callbacks](const char* line, const ADResultCallback& (ADResultCallbacks::*slot)() const) {
        return [callbacks, line, slot](const ADResult& result) {
            s_log.Debug("{}", line);
            ADResultCallbacks::Call((callbacks.*slot)(), result);
        };
    };
    helper->ShowNativeAd(
        ADResultCallbacks(
            wrap("NativeAd=====show", KivADAction::Show, &ADResultCallbacks::onShowCallback),
            wrap("NativeAd=====close", KivADAction::Close, &ADResultCallbacks::onCloseCallback),
            wrap("NativeAd=====click", KivADAction::Clicked, &ADResultCallbacks::onClickCallback),
            only("NativeAd=====receivesuccess", &ADResultCallbacks::onReceiveSuccessCallback),
            only("NativeAd=====receivefail", &ADResultCallbacks::onReceiveFailedCallback)),
        adsPos);
}

bool AdComponent::PlayVideo(ADResultCallbacks callbacks, const std::string& scene) {
    if (!helper->IsVideoReady()) {
        // No callback runs on this path: the caller learns of the refusal from the return value,
        // listeners from code -1.
        FireADEvent(this, KivADType::RewardedVideo, KivADAction::FailedShow, ADResult(-1, "", -1), scene);
        return false;
    }
    MuteSound(true);
    auto show = [callbacks](const ADResult& r) { ADResultCallbacks::Call(callbacks.onShowCallback(), r); };
    auto click = [callbacks](const ADResult& r) { ADResultCallbacks::Call(callbacks.onClickCallback(), r); };
    auto close = [this, callbacks, scene](const ADResult& r) {
        MuteSound(false);
        ADResultCallbacks::Call(callbacks.onCloseCallback(), r);
        // Code 0 gives two events, RewardReceived and then Close; code 1, for example, gives Close
        // alone.
        if (r.Code == 0) FireADEvent(this, KivADType::RewardedVideo, KivADAction::RewardReceived, r, scene);
        FireADEvent(this, KivADType::RewardedVideo, KivADAction::Close, r, scene);
    };
    helper->ShowVideo(ADResultCallbacks(show, close, click), scene);
    return true;
}

void AdComponent::MuteSound(bool mute) {
    framework::SoundService* sound = GameEntry::Sound;
    if (!sound) return;
    struct Group {
        const char* name;
        std::string_view key;
    };
    const Group groups[] = {{"Music", Constant::Setting::MusicMuted},
                            {"Sound", Constant::Setting::SoundMuted},
                            {"UISound", Constant::Setting::UISoundMuted}};
    for (const Group& g : groups) {
        // Unmuting goes back to the saved setting: if the player muted Music but not Sound, only
        // Sound is heard again after the video. Without a setting service all three groups are
        // unmuted.
        const bool stored = GameEntry::Setting && GameEntry::Setting->GetBool(g.key, false);
        sound->SetMute(g.name, mute ? true : stored);
    }
}

}  // namespace KivSpace
