// The ad service's vocabulary: placements, ad kinds and moments, results, callbacks and the
// event every ad moment is reported with.
#pragma once

#include "framework/event/GameEventArgs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace KivSpace {

// The value is what the publisher's SDK takes as the banner position.
enum class ADBannerPlace : int32_t { Bottom = 1, Top = 2 };

enum class KivADType : int32_t {
    Undefined = 0,
    Video = 1,
    RewardedVideo = 2,
    Playable = 3,
    Interstitial = 4,
    OfferWall = 5,
    Banner = 6,
    Splash = 7,
    Native = 8,
};

enum class KivADAction : int32_t {
    Undefined = 0,
    Clicked = 1,
    Show = 2,
    FailedShow = 3,
    RewardReceived = 4,
    Close = 5,
    Request = 6,
    Loaded = 7,
    ReceiveSuccess = 8,
    ReceiveFailed = 9,
};

const char* ToString(KivADType type);
const char* ToString(KivADAction action);

struct ADResult {
    int Tag = 0;
    int Code = 0;  // the SDK's result code; after a rewarded video 0 means the reward is earned
    std::string Msg;
    std::string Scene;  // the caller's scene tag, echoed back

    ADResult() = default;
    ADResult(int code, std::string msg, int tag) : Tag(tag), Code(code), Msg(std::move(msg)) {}
    ADResult(int code, std::string msg, int tag, std::string scene)
        : Tag(tag), Code(code), Msg(std::move(msg)), Scene(std::move(scene)) {}
};

using ADResultCallback = std::function<void(const ADResult&)>;

// Six optional callbacks; one not given stays empty and is skipped.
class ADResultCallbacks {
public:
    ADResultCallbacks() = default;
    ADResultCallbacks(ADResultCallback show, ADResultCallback fail, ADResultCallback close,
                      ADResultCallback click)
        : m_show(std::move(show)),
          m_fail(std::move(fail)),
          m_close(std::move(close)),
          m_click(std::move(click)) {}
    ADResultCallbacks(ADResultCallback show, ADResultCallback close, ADResultCallback click)
        : m_show(std::move(show)), m_close(std::move(close)), m_click(std::move(click)) {}
    ADResultCallbacks(ADResultCallback show, ADResultCallback close, ADResultCallback click,
                      ADResultCallback receiveSuccess, ADResultCallback receiveFailed)
        : m_show(std::move(show)),
          m_close(std::move(close)),
          m_click(std::move(click)),
          m_receiveSuccess(std::move(receiveSuccess)),
          m_receiveFailed(std::move(receiveFailed)) {}
    ADResultCallbacks(ADResultCallback close, ADResultCallback click)
        : m_close(std::move(close)), m_click(std::move(click)) {}
    explicit ADResultCallbacks(ADResultCallback close) : m_close(std::move(close)) {}

    const ADResultCallback& onShowCallback() const { return m_show; }
    const ADResultCallback& onFailCallback() const { return m_fail; }
    const ADResultCallback& onCloseCallback() const { return m_close; }
    const ADResultCallback& onClickCallback() const { return m_click; }
    const ADResultCallback& onReceiveSuccessCallback() const { return m_receiveSuccess; }
    const ADResultCallback& onReceiveFailedCallback() const { return m_receiveFailed; }

    // Calls `slot` with `result` when it is set.
    static void Call(const ADResultCallback& slot, const ADResult& result) {
        if (slot) slot(result);
    }

private:
    ADResultCallback m_show, m_fail, m_close, m_click, m_receiveSuccess, m_receiveFailed;
};

// One ad moment. Nothing in the game listens; it is the hook for reporting.
class KivADEvent : public framework::GameEvent<KivADEvent> {
public:
    KivADEvent() = default;
    KivADEvent(KivSpace::KivADType type, KivSpace::KivADAction action,
               std::optional<KivSpace::ADResult> result, std::string sdkPlatform, std::string scene)
        : KivADType(type),
          KivADAction(action),
          ADResult(std::move(result)),
          SDKPlatform(std::move(sdkPlatform)),
          ADScene(std::move(scene)) {}

    KivSpace::KivADType KivADType = KivSpace::KivADType::Undefined;
    KivSpace::KivADAction KivADAction = KivSpace::KivADAction::Undefined;
    std::optional<KivSpace::ADResult> ADResult;
    std::string SDKPlatform;  // the Alias of the ad backend when the event was made
    std::string ADScene;

    void Clear() override {
        KivADType = KivSpace::KivADType::Undefined;
        KivADAction = KivSpace::KivADAction::Undefined;
        ADResult.reset();
        SDKPlatform.clear();
    }
};

}  // namespace KivSpace
