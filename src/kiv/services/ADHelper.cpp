/*
 * Passes ad requests to a backend and brings the backend's answers to the caller's callbacks. The
 * default helper only stores the callbacks of the latest request of a kind; the SDK helper and the
 * simulation call it first and then ask the SDK or journal the request. SDK answers arrive as a
 * code string, are parsed, and go to the stored callbacks, for some kinds after a game event. The
 * simulation answers interstitials and native ads inside the call itself, but videos only from
 * Update, which therefore has to be called regularly.
 */
#include "kiv/services/ADHelper.h"

#include "engine/core/Log.h"
#include "framework/event/EventService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/services/AdComponent.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace KivSpace {

namespace {
const engine::Logger s_log{"AD"};
}

// The switch has no default, so a compiler that checks enum switches can point out a forgotten
// enumerator. A value that matches no case also ends at "Undefined".
const char* ToString(KivADType type) {
    switch (type) {
        case KivADType::Video:
            return "Video";
        case KivADType::RewardedVideo:
            return "RewardedVideo";
        case KivADType::Playable:
            return "Playable";
        case KivADType::Interstitial:
            return "Interstitial";
        case KivADType::OfferWall:
            return "OfferWall";
        case KivADType::Banner:
            return "Banner";
        case KivADType::Splash:
            return "Splash";
        case KivADType::Native:
            return "Native";
        case KivADType::Undefined:
            break;
    }
    return "Undefined";
}

const char* ToString(KivADAction action) {
    switch (action) {
        case KivADAction::Clicked:
            return "Clicked";
        case KivADAction::Show:
            return "Show";
        case KivADAction::FailedShow:
            return "FailedShow";
        case KivADAction::RewardReceived:
            return "RewardReceived";
        case KivADAction::Close:
            return "Close";
        case KivADAction::Request:
            return "Request";
        case KivADAction::Loaded:
            return "Loaded";
        case KivADAction::ReceiveSuccess:
            return "ReceiveSuccess";
        case KivADAction::ReceiveFailed:
            return "ReceiveFailed";
        case KivADAction::Undefined:
            break;
    }
    return "Undefined";
}

void FireADEvent(const void* sender, KivADType type, KivADAction action, std::optional<ADResult> result,
                 std::string scene) {
    // Without an event service the event is dropped silently; without an ad component it is still
    // fired, with an empty platform.
    if (!GameEntry::Event) return;
    std::string platform = GameEntry::AD ? GameEntry::AD->Helper().Alias() : std::string();
    GameEntry::Event->Fire(sender, std::make_unique<KivADEvent>(type, action, std::move(result),
                                                                std::move(platform), std::move(scene)));
}

// Default ----------------------------------------------------------------------------------------

void DefaultADHelper::ShowSplash(ADResultCallbacks callbacks, const std::string&) {
    // There is one slot for each ad kind: a second request made before the answer replaces the
    // callbacks of the first.
    splashCallbacks = std::move(callbacks);
}

int DefaultADHelper::ShowVideo(ADResultCallbacks callbacks, const std::string& tag) {
    videoCallbacks = std::move(callbacks);
    // The tag is kept because the SDK's finish answer brings only a code; OnVideoFinished puts the
    // tag into the result's Scene.
    currentRewardVideoTag = tag;
    return 0;
}

void DefaultADHelper::ShowBanner(ADBannerPlace, ADResultCallbacks callbacks, const std::string&) {
    bannerCallbacks = std::move(callbacks);
}

void DefaultADHelper::ShowInterstitial(ADResultCallbacks callbacks, const std::string& tag) {
    interstitialCallbacks = std::move(callbacks);
    currentInterstitialTag = tag;
}

void DefaultADHelper::ShowNativeAd(ADResultCallbacks callbacks, int adsPos) {
    nativeCallbacks = std::move(callbacks);
    currentAdsPos = adsPos;
}

// Publisher SDK ----------------------------------------------------------------------------------

QorADHelper::~QorADHelper() {
    // The SDK outlives us; it must not call into a dead helper.
    m_sdk.SetAdCallback(nullptr);
    m_sdk.SetVideoFinished(nullptr);
}

// Until this has run, no splash, banner, interstitial or native answer reaches the helper. Videos
// do not depend on it, since ShowVideo sets a hook of its own for each request. The lambda holds a
// bare this, which is why the destructor clears the hook.
void QorADHelper::Init() {
    m_sdk.SetAdCallback([this](const std::string& code, int kind) { OnAdCallback(code, kind); });
}

void QorADHelper::ShowSplash(ADResultCallbacks callbacks, const std::string& tag) {
    DefaultADHelper::ShowSplash(std::move(callbacks), tag);
    // The splash request goes out as the SDK's ad initialisation; its answers come back through
    // OnAdCallback as kinds 0 to 2.
    m_sdk.InitAds(true, true, true, true, true);
}

int QorADHelper::ShowVideo(ADResultCallbacks callbacks, const std::string& tag) {
    DefaultADHelper::ShowVideo(std::move(callbacks), tag);
    // The callbacks and the hook are both in place before the video is shown, so an answer that
    // comes during the show call still finds them.
    m_sdk.SetVideoFinished([this](const std::string& code) { OnVideoFinished(code); });
    m_sdk.ShowRewardedVideo();
    return 0;
}

void QorADHelper::ShowBanner(ADBannerPlace place, ADResultCallbacks callbacks, const std::string& tag) {
    DefaultADHelper::ShowBanner(place, std::move(callbacks), tag);
    // The enumerator's number goes straight to the SDK, so renumbering ADBannerPlace would change
    // what is requested.
    m_sdk.ShowBanner(static_cast<int>(place));
}

void QorADHelper::ShowInterstitial(ADResultCallbacks callbacks, const std::string& tag) {
    DefaultADHelper::ShowInterstitial(std::move(callbacks), tag);
    m_sdk.ShowInterstitial();
}

void QorADHelper::ShowNativeAd(ADResultCallbacks callbacks, int adsPos) {
    s_log.Info("调用ShowNative2");
    DefaultADHelper::ShowNativeAd(std::move(callbacks), adsPos);
    m_sdk.ShowNativeAd(adsPos);
}

// An empty code counts as 1. Otherwise the whole string must be a decimal number that fits an int:
// "12" gives 12 and "-3" gives -3, while "12a", " 7", "+7" and an overflowing number give nullopt,
// which makes the callers drop the answer.
std::optional<ADResult> QorADHelper::ResultFromCode(const std::string& code) {
    if (code.empty()) return ADResult(1, "", -1);
    int value = 0;
    const char* end = code.data() + code.size();
    const auto [ptr, ec] = std::from_chars(code.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return ADResult(value, "", -1);
}

void QorADHelper::OnVideoFinished(const std::string& code) {
    // Cleared before the callback runs: the callback may ask for another video, and clearing
    // afterwards would remove the hook that request has just set. It also limits each request to
    // one answer.
    m_sdk.SetVideoFinished(nullptr);
    std::optional<ADResult> result = ResultFromCode(code);
    if (!result) {
        s_log.Error("The video-finished code '{}' is not a number; the callback is dropped.", code);
        return;
    }
    result->Scene = currentRewardVideoTag;
    if (videoCallbacks) ADResultCallbacks::Call(videoCallbacks->onCloseCallback(), *result);
}

// Translates the SDK's kind number into an event and a callback slot: 0 to 2 are splash, 3 to 5
// banner, 6 to 8 interstitial and 9 to 13 native. Where an event is fired here, it goes out before
// the callback. Kind 4 with code "0", for example, fires Banner/Close and then calls the banner's
// close slot with code 0. An unreadable code drops both.
void QorADHelper::OnAdCallback(const std::string& code, int kind) {
    std::optional<ADResult> parsed = ResultFromCode(code);
    if (!parsed) {
        s_log.Error("The ad callback code '{}' (kind {}) is not a number; the callback is dropped.", code,
                    kind);
        return;
    }
    const ADResult& result = *parsed;
    // Callbacks of a kind, called only when that kind was asked for and the slot is set.
    auto call = [&](const std::optional<ADResultCallbacks>& stored,
                    const ADResultCallback& (ADResultCallbacks::*slot)() const, const ADResult& r) {
        // The slot is a pointer to one of the getters of ADResultCallbacks, so one lambda serves
        // the show, close, click and receive callbacks alike.
        if (stored) ADResultCallbacks::Call(((*stored).*slot)(), r);
    };
    auto fire = [&](KivADType type, KivADAction action) { FireADEvent(this, type, action, result, ""); };
    // A copy, because the parsed result is shared by all kinds and only interstitial answers carry
    // their request's tag as Scene.
    ADResult interstitial = result;
    interstitial.Scene = currentInterstitialTag;
    switch (kind) {
        case 0:
            fire(KivADType::Splash, KivADAction::Show);
            call(splashCallbacks, &ADResultCallbacks::onShowCallback, result);
            break;
        case 1:
            fire(KivADType::Splash, KivADAction::Close);
            call(splashCallbacks, &ADResultCallbacks::onCloseCallback, result);
            break;
        case 2:
            fire(KivADType::Splash, KivADAction::Clicked);
            call(splashCallbacks, &ADResultCallbacks::onClickCallback, result);
            break;
        case 3:
            fire(KivADType::Banner, KivADAction::Show);
            call(bannerCallbacks, &ADResultCallbacks::onShowCallback, result);
            break;
        case 4:
            fire(KivADType::Banner, KivADAction::Close);
            call(bannerCallbacks, &ADResultCallbacks::onCloseCallback, result);
            break;
        case 5:
            fire(KivADType::Banner, KivADAction::Clicked);
            call(bannerCallbacks, &ADResultCallbacks::onClickCallback, result);
            break;
        // The component's wrappers fire the interstitial events.
        case 6:
            call(interstitialCallbacks, &ADResultCallbacks::onShowCallback, interstitial);
            break;
        case 7:
            call(interstitialCallbacks, &ADResultCallbacks::onCloseCallback, interstitial);
            break;
        case 8:
            call(interstitialCallbacks, &ADResultCallbacks::onClickCallback, interstitial);
            break;
        case 9:
            s_log.Info("信息流加载成功1");
            fire(KivADType::Native, KivADAction::ReceiveSuccess);
            call(nativeCallbacks, &ADResultCallbacks::onReceiveSuccessCallback, result);
            break;
        case 10:
            s_log.Info("信息流加载失败1");
            fire(KivADType::Native, KivADAction::ReceiveFailed);
            call(nativeCallbacks, &ADResultCallbacks::onReceiveFailedCallback, result);
            break;
        case 11:
            s_log.Info("信息流展示1");
            fire(KivADType::Native, KivADAction::Show);
            call(nativeCallbacks, &ADResultCallbacks::onShowCallback, result);
            break;
        case 12:
            s_log.Info("信息流点击1");
            fire(KivADType::Native, KivADAction::Clicked);
            call(nativeCallbacks, &ADResultCallbacks::onClickCallback, result);
            break;
        case 13:
            s_log.Info("信息流关闭1");
            fire(KivADType::Native, KivADAction::Close);
            call(nativeCallbacks, &ADResultCallbacks::onCloseCallback, result);
            break;
        default:
            break;  // 14 (native ad visible) and unknown kinds
    }
}

// Simulation -------------------------------------------------------------------------------------

void EditorADHelper::Request(const char* what, const std::string& tag, const char* detail) {
    // Built in place: the first requests come as the first level starts.
    JsonLine line;
    // The detail goes into the journal only; the log lines below leave it out.
    line.Add("request", what).Add("tag", tag).Add("backend", Alias());
    if (detail) line.Add("detail", detail);
    m_journal.Write(line);
    if (tag.empty()) {
        s_log.Info("{} requested", what);
    } else {
        s_log.Info("{} requested for '{}'", what, tag);
    }
}

// The result is journalled before the callback runs, so a request made inside the callback appears
// after the answer that led to it.
void EditorADHelper::Answer(const char* kind, const ADResultCallback& slot, const ADResult& result) {
    JsonLine line;
    line.Add("result", kind)
        .Add("code", result.Code)
        .Add("msg", result.Msg)
        .Add("tag", result.Tag)
        .Add("scene", result.Scene)
        .Add("backend", Alias());
    m_journal.Write(line);
    ADResultCallbacks::Call(slot, result);
}

void EditorADHelper::Init() {
    Request("Init", "");
}

bool EditorADHelper::IsVideoReady() {
    // Reports no video as ready, yet ShowVideo does not ask this and still answers a request.
    return false;
}

bool EditorADHelper::IsInterstitialReady() {
    return true;
}

void EditorADHelper::ShowSplash(ADResultCallbacks callbacks, const std::string& tag) {
    DefaultADHelper::ShowSplash(std::move(callbacks), tag);
    // Splash requests are only stored and journalled; unlike interstitials and native ads they get
    // no Answer here, and banners are treated the same way.
    Request("ShowSplash", tag);
}

int EditorADHelper::ShowVideo(ADResultCallbacks callbacks, const std::string& tag) {
    // Passed as a copy, because the original is moved into the pending entry below.
    DefaultADHelper::ShowVideo(callbacks, tag);
    Request("ShowVideo", tag);
    // Each pending entry owns its callbacks, so several videos in flight are each answered,
    // although the base class remembers only the latest. The close is reported with code 0.
    m_pending.push_back({kVideoCloseDelay, std::move(callbacks), ADResult(0, "", -1, tag)});
    return 0;
}

void EditorADHelper::ShowBanner(ADBannerPlace place, ADResultCallbacks callbacks, const std::string& tag) {
    DefaultADHelper::ShowBanner(place, std::move(callbacks), tag);
    // Every place other than Top is journalled as "Bottom".
    Request("ShowBanner", tag, place == ADBannerPlace::Top ? "Top" : "Bottom");
}

void EditorADHelper::HideBanner() {
    Request("HideBanner", "");
}

void EditorADHelper::ShowInterstitial(ADResultCallbacks callbacks, const std::string& tag) {
    DefaultADHelper::ShowInterstitial(std::move(callbacks), tag);
    Request("ShowInterstitial", tag);
    // The close callback runs before ShowInterstitial returns, so a caller must have its own state
    // ready beforehand. The optional can be dereferenced because the base call has just filled it.
    Answer("InterstitialClose", interstitialCallbacks->onCloseCallback(), ADResult(0, "", -1, tag));
}

void EditorADHelper::SetIntervalOfInterstitial(int second) {
    Request("SetIntervalOfInterstitial", "", std::to_string(second).c_str());
}

void EditorADHelper::ShowNativeAd(ADResultCallbacks callbacks, int adsPos) {
    DefaultADHelper::ShowNativeAd(std::move(callbacks), adsPos);
    Request("ShowNativeAd", "", std::to_string(adsPos).c_str());
    // Answered within the call like an interstitial, but without a tag, since native requests
    // carry only a position.
    Answer("NativeClose", nativeCallbacks->onCloseCallback(), ADResult(0, "", -1));
}

void EditorADHelper::RemoveNativeAd() {
    Request("RemoveNativeAd", "");
}

// Counts down the pending videos and answers those whose wait has run out. A wait of 0.05 with
// steps of 0.02 goes to 0.03, 0.01 and then below zero, so the third step closes it.
void EditorADHelper::Update(float dt) {
    if (m_pending.empty()) return;
    // A callback may ask for another video: take the due ones out first.
    std::vector<PendingClose> due;
    // erase returns the entry after the removed one, so the iterator is advanced only when an
    // entry stays; advancing in both cases would skip one.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        it->wait -= dt;
        if (it->wait <= 0.0f) {
            due.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // Due videos are answered in the order they were requested. A video requested by one of these
    // callbacks joins m_pending and starts its countdown at the next Update.
    for (const PendingClose& p : due)
        Answer("VideoClose", p.callbacks.onCloseCallback(), p.result);
}

}  // namespace KivSpace
