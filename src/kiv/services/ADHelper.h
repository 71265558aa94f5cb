// The ad backends. `ADHelperBase` is the contract, `DefaultADHelper` keeps what every backend
// stores (the last callbacks of each ad kind, the tags, the native position), `QorADHelper`
// speaks to the publisher's ads SDK and `EditorADHelper` simulates it where the SDK is absent:
// on the desktop it also writes every request and every result it answers to a journal.
#pragma once

#include "kiv/services/ADTypes.h"
#include "kiv/services/JsonlJournal.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KivSpace {

class ADHelperBase {
public:
    virtual ~ADHelperBase() = default;
    virtual std::string Alias() const = 0;
    virtual void Init() = 0;
    virtual bool IsVideoReady() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowSplash(ADResultCallbacks aDResultCallbacks, const std::string& tag) = 0;
    virtual int ShowVideo(ADResultCallbacks aDResultCallbacks, const std::string& tag) = 0;
    virtual void ShowBanner(ADBannerPlace aDBannerPlace, ADResultCallbacks aDResultCallbacks,
                            const std::string& tag) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial(ADResultCallbacks aDResultCallbacks, const std::string& tag) = 0;
    virtual void SetIntervalOfInterstitial(int second) = 0;
    virtual void ShowNativeAd(ADResultCallbacks aDResultCallbacks, int adsPos) = 0;
    virtual void RemoveNativeAd() = 0;
    // Frame time, for backends that answer later.
    virtual void Update(float /*dt*/) {}
};

class DefaultADHelper : public ADHelperBase {
public:
    std::string Alias() const override { return "Default"; }
    void Init() override {}
    bool IsVideoReady() override { return true; }
    bool IsInterstitialReady() override { return true; }
    void ShowSplash(ADResultCallbacks callbacks, const std::string& tag) override;
    int ShowVideo(ADResultCallbacks callbacks, const std::string& tag) override;
    void ShowBanner(ADBannerPlace place, ADResultCallbacks callbacks, const std::string& tag) override;
    void HideBanner() override {}
    void ShowInterstitial(ADResultCallbacks callbacks, const std::string& tag) override;
    void SetIntervalOfInterstitial(int) override {}
    void ShowNativeAd(ADResultCallbacks callbacks, int adsPos) override;
    void RemoveNativeAd() override {}

    // The last callbacks given for each kind (none until a request of that kind).
    std::optional<ADResultCallbacks> videoCallbacks, bannerCallbacks, interstitialCallbacks, splashCallbacks,
        nativeCallbacks;
    std::string currentRewardVideoTag;
    std::string currentInterstitialTag;
    int currentAdsPos = 0;
};

// The publisher's ads SDK as the game relies on it: its single ad manager object.
class QorAdSdk {
public:
    // (code text, callback kind), one delivery per ad moment.
    using AdCallback = std::function<void(const std::string& code, int kind)>;
    // (code text), one delivery per finished rewarded video; "0" when the reward is earned.
    using VideoFinished = std::function<void(const std::string& code)>;

    virtual ~QorAdSdk() = default;
    virtual void InitAds(bool splash, bool banner, bool interstitial, bool video, bool native) = 0;
    virtual void ShowBanner(int position) = 0;
    virtual void ShowInterstitial() = 0;
    virtual void SetInterstitialInterval(int seconds) = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual bool IsVideoReady() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowNativeAd(int position) = 0;
    virtual void RemoveNativeAd() = 0;
    // One subscriber each; an empty handler unsubscribes.
    virtual void SetAdCallback(AdCallback handler) = 0;
    virtual void SetVideoFinished(VideoFinished handler) = 0;
};

class QorADHelper : public DefaultADHelper {
public:
    // `sdk` must outlive the helper.
    explicit QorADHelper(QorAdSdk& sdk) : m_sdk(sdk) {}
    ~QorADHelper() override;

    std::string Alias() const override { return "Qor"; }
    void Init() override;
    bool IsVideoReady() override { return m_sdk.IsVideoReady(); }
    bool IsInterstitialReady() override { return m_sdk.IsInterstitialReady(); }
    void ShowSplash(ADResultCallbacks callbacks, const std::string& tag) override;
    int ShowVideo(ADResultCallbacks callbacks, const std::string& tag) override;
    void ShowBanner(ADBannerPlace place, ADResultCallbacks callbacks, const std::string& tag) override;
    void ShowInterstitial(ADResultCallbacks callbacks, const std::string& tag) override;
    void SetIntervalOfInterstitial(int second) override { m_sdk.SetInterstitialInterval(second); }
    void ShowNativeAd(ADResultCallbacks callbacks, int adsPos) override;
    void RemoveNativeAd() override { m_sdk.RemoveNativeAd(); }

    // The SDK's deliveries.
    void OnVideoFinished(const std::string& code);
    void OnAdCallback(const std::string& code, int kind);

    // A result from an SDK code text: the decimal code (1 for an empty text), no message, tag -1.
    // None when the text is not a decimal integer.
    static std::optional<ADResult> ResultFromCode(const std::string& code);

private:
    QorAdSdk& m_sdk;
};

class EditorADHelper : public DefaultADHelper {
public:
    static constexpr float kVideoCloseDelay = 0.1f;

    EditorADHelper() = default;
    explicit EditorADHelper(JsonlJournal journal) : m_journal(std::move(journal)) {}

    std::string Alias() const override { return "Editor"; }
    void Init() override;
    bool IsVideoReady() override;
    bool IsInterstitialReady() override;
    void ShowSplash(ADResultCallbacks callbacks, const std::string& tag) override;
    int ShowVideo(ADResultCallbacks callbacks, const std::string& tag) override;
    void ShowBanner(ADBannerPlace place, ADResultCallbacks callbacks, const std::string& tag) override;
    void HideBanner() override;
    void ShowInterstitial(ADResultCallbacks callbacks, const std::string& tag) override;
    void SetIntervalOfInterstitial(int second) override;
    void ShowNativeAd(ADResultCallbacks callbacks, int adsPos) override;
    void RemoveNativeAd() override;
    void Update(float dt) override;

private:
    void Request(const char* what, const std::string& tag, const char* detail = nullptr);
    void Answer(const char* kind, const ADResultCallback& slot, const ADResult& result);

    struct PendingClose {
        float wait;
        ADResultCallbacks callbacks;
        ADResult result;
    };
    std::vector<PendingClose> m_pending;
    JsonlJournal m_journal;
};

// Fires a KivADEvent with `sender`; its SDKPlatform is the Alias of GameEntry::AD's backend.
void FireADEvent(const void* sender, KivADType type, KivADAction action, std::optional<ADResult> result,
                 std::string scene);

}  // namespace KivSpace
