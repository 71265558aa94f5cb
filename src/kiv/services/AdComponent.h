// The ad facade (GameEntry::AD): splash, banner, interstitial, rewarded-video and native ads for
// the rest of the game. Requests go to the ad backend it owns; the interstitial, video and native
// callbacks are wrapped so that each ad moment is also fired as a KivADEvent, and the game's sound
// is silenced while a rewarded video plays.
//
// Which backend: the publisher's SDK (QorADHelper) wherever its ad manager object exists; the
// desktop has none, so the game gives it the simulating EditorADHelper with a journal.
#pragma once

#include "engine/core/Engine.h"
#include "kiv/services/ADHelper.h"

#include <memory>
#include <string>

namespace KivSpace {

class AdComponent : public engine::EngineSystem {
public:
    explicit AdComponent(std::unique_ptr<DefaultADHelper> helper);

    // The backend for this platform: QorADHelper over the publisher's ad manager object when there
    // is one, else the simulation with its journal.
    static std::unique_ptr<DefaultADHelper> CreateHelper(QorAdSdk* publisherSdk, JsonlJournal journal);

    DefaultADHelper& Helper() const { return *helper; }

    void Init() { helper->Init(); }
    bool IsInterstitialReady() { return helper->IsInterstitialReady(); }
    bool IsVideoReady() { return helper->IsVideoReady(); }
    void SetIntervalOfInterstitial(int second) { helper->SetIntervalOfInterstitial(second); }
    void ShowSplash(ADResultCallbacks aDResultCallbacks, const std::string& scene) {
        helper->ShowSplash(std::move(aDResultCallbacks), scene);
    }
    void ShowBanner(ADBannerPlace aDBannerPlace, ADResultCallbacks aDResultCallbacks,
                    const std::string& scene) {
        helper->ShowBanner(aDBannerPlace, std::move(aDResultCallbacks), scene);
    }
    void RemoveNativeAd() { helper->RemoveNativeAd(); }

    void ShowInterstitial(ADResultCallbacks aDResultCallbacks, const std::string& scene);
    void ShowNativeAd(ADResultCallbacks aDResultCallbacks, int adsPos);
    // False (and a FailedShow event) when no video is ready; the sound is then left alone.
    bool PlayVideo(ADResultCallbacks aDResultCallbacks, const std::string& scene);

    void Update(float dt) override { helper->Update(dt); }

private:
    // Mutes the three sound groups, or gives each back the player's stored choice.
    void MuteSound(bool mute);

    std::unique_ptr<DefaultADHelper> helper;
};

}  // namespace KivSpace
