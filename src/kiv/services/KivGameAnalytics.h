// Level progression reports. The level loop only fires AnalysisEvents; KivGameAnalytics turns them
// into calls of its nine callback lists, which the analytics providers fill. The provider bound to
// the analytics SDK, GameAnalyticsProvider, sends each call on as one progression event.
//
// The desktop analytics back end appends each progression event (status, texts, score) as one JSON
// line to "analytics.jsonl" in the user data directory.
#pragma once

#include "engine/core/Component.h"
#include "framework/event/EventService.h"
#include "kiv/services/AnalysisEvent.h"
#include "kiv/services/JsonlJournal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KivSpace {

using OnLevelStart1 = std::function<void(const std::string& pro1, int score)>;
using OnLevelFail1 = OnLevelStart1;
using OnLevelSuccess1 = OnLevelStart1;
using OnLevelStart2 = std::function<void(const std::string& pro1, const std::string& pro2, int score)>;
using OnLevelFail2 = OnLevelStart2;
using OnLevelSuccess2 = OnLevelStart2;
using OnLevelStart3 =
    std::function<void(const std::string& pro1, const std::string& pro2, const std::string& pro3, int score)>;
using OnLevelFail3 = OnLevelStart3;
using OnLevelSuccess3 = OnLevelStart3;

// The analytics SDK as the game relies on it.
class AnalyticsSdk {
public:
    enum class Status { Start, Complete, Fail };
    virtual ~AnalyticsSdk() = default;
    virtual void Initialize() = 0;
    // One to three progression texts (the unused ones empty) and a score.
    virtual void ProgressionEvent(Status status, const std::string& pro1, const std::string& pro2,
                                  const std::string& pro3, int score) = 0;
};

class DesktopAnalyticsSdk : public AnalyticsSdk {
public:
    explicit DesktopAnalyticsSdk(JsonlJournal journal) : m_journal(std::move(journal)) {}
    void Initialize() override {}
    void ProgressionEvent(Status status, const std::string& pro1, const std::string& pro2,
                          const std::string& pro3, int score) override;

private:
    JsonlJournal m_journal;
};

class IGameAnalyticsProvider {
public:
    virtual ~IGameAnalyticsProvider() = default;
    virtual void Initialize(bool consent) = 0;
};

class GameAnalyticsProvider : public IGameAnalyticsProvider {
public:
    // The SDK object every provider talks to; none means the events go nowhere.
    static void BindSdk(AnalyticsSdk* sdk) { s_sdk = sdk; }

    void Initialize(bool consent) override;

    void OnLevelStart1(const std::string& pro1, int score);
    void OnLevelFail1(const std::string& pro1, int score);
    void OnLevelSuccess1(const std::string& pro1, int score);
    void OnLevelStart2(const std::string& pro1, const std::string& pro2, int score);
    void OnLevelFail2(const std::string& pro1, const std::string& pro2, int score);
    void OnLevelSuccess2(const std::string& pro1, const std::string& pro2, int score);
    void OnLevelStart3(const std::string& pro1, const std::string& pro2, const std::string& pro3, int score);
    void OnLevelFail3(const std::string& pro1, const std::string& pro2, const std::string& pro3, int score);
    void OnLevelSuccess3(const std::string& pro1, const std::string& pro2, const std::string& pro3,
                         int score);

private:
    static void Send(AnalyticsSdk::Status status, const std::string& pro1, const std::string& pro2,
                     const std::string& pro3, int score);
    static inline AnalyticsSdk* s_sdk = nullptr;
};

class KivGameAnalytics : public engine::Component {
public:
    static inline KivGameAnalytics* instance = nullptr;
    static inline std::vector<std::unique_ptr<IGameAnalyticsProvider>> AnalyticsProviders;

    // Once per application: the analytics object (surviving scene loads) and its providers.
    // Needs GameEntry::Base; does nothing when the object exists already.
    static void Init();
    static KivGameAnalytics* GetInstance();

    std::vector<KivSpace::OnLevelStart1> On_LevelStart1;
    std::vector<KivSpace::OnLevelFail1> On_LevelFail1;
    std::vector<KivSpace::OnLevelSuccess1> On_LevelSuccess1;
    std::vector<KivSpace::OnLevelStart2> On_LevelStart2;
    std::vector<KivSpace::OnLevelFail2> On_LevelFail2;
    std::vector<KivSpace::OnLevelSuccess2> On_LevelSuccess2;
    std::vector<KivSpace::OnLevelStart3> On_LevelStart3;
    std::vector<KivSpace::OnLevelFail3> On_LevelFail3;
    std::vector<KivSpace::OnLevelSuccess3> On_LevelSuccess3;

    KivGameAnalytics() { SetTickMask(kTickNone); }

    void LevelStart(const std::string& pro1, int score);
    void LevelStart(const std::string& pro1, const std::string& pro2, int score);
    void LevelStart(const std::string& pro1, const std::string& pro2, const std::string& pro3, int score);
    void LevelFail(const std::string& pro1, int score);
    void LevelFail(const std::string& pro1, const std::string& pro2, int score);
    void LevelFail(const std::string& pro1, const std::string& pro2, const std::string& pro3, int score);
    void LevelSuccess(const std::string& pro1, int score);
    void LevelSuccess(const std::string& pro1, const std::string& pro2, int score);
    void LevelSuccess(const std::string& pro1, const std::string& pro2, const std::string& pro3, int score);

    void AnalysisEventFuc(const void* sender, const AnalysisEvent& e);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    framework::EventService::Token m_token = 0;
};

}  // namespace KivSpace
