/*
 * Carries level start, fail and success notices to an analytics SDK. A notice comes in through a
 * Level method or as an AnalysisEvent and is handed to the handler list for its outcome and number
 * of texts; the provider's handlers in those lists turn it into a status and pass it to Send,
 * which logs it and forwards it to the SDK. Init has to run first, because it creates the
 * component and has the providers register their handlers.
 */
#include "kiv/services/KivGameAnalytics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "kiv/game/GameEntry.h"

#include <nlohmann/json.hpp>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Analytics"};

// Runs the handlers in the order they were registered and skips empty ones.
template <typename List, typename... Args>
void CallAll(const List& list, const Args&... args) {
    for (const auto& f : list)
        if (f) f(args...);
}

const char* StatusName(AnalyticsSdk::Status status) {
    switch (status) {
        case AnalyticsSdk::Status::Start:
            return "start";
        case AnalyticsSdk::Status::Complete:
            return "complete";
        case AnalyticsSdk::Status::Fail:
            return "fail";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new status is not handled.
    return "?";
}
}  // namespace

void DesktopAnalyticsSdk::ProgressionEvent(Status status, const std::string& pro1, const std::string& pro2,
                                           const std::string& pro3, int score) {
    // The first text is recorded even when empty, the other two only when they hold something.
    nlohmann::json texts = nlohmann::json::array({pro1});
    if (!pro2.empty()) texts.push_back(pro2);
    if (!pro3.empty()) texts.push_back(pro3);
    // Pairs that start with a string make a JSON object. A start with the single text "5" and
    // score 0 gives status "start", texts ["5"] and score 0.
    m_journal.Write({{"status", StatusName(status)}, {"texts", texts}, {"score", score}});
}

// Provider ---------------------------------------------------------------------------------------

void GameAnalyticsProvider::Send(AnalyticsSdk::Status status, const std::string& pro1,
                                 const std::string& pro2, const std::string& pro3, int score) {
    // Logged whether or not an SDK is set, so progress can be followed in the log without one.
    s_log.Info("progression {} {} (score {})", StatusName(status), pro1, score);
    if (s_sdk) s_sdk->ProgressionEvent(status, pro1, pro2, pro3, score);
}

void GameAnalyticsProvider::Initialize(bool) {
    // The SDK is initialized before any handler is registered, so no progression event from these
    // handlers reaches it earlier.
    if (s_sdk) s_sdk->Initialize();
    KivGameAnalytics* a = KivGameAnalytics::instance;
    if (!a) return;
    // Each handler keeps a bare pointer to this provider, which must stay alive as long as the
    // lists are called. Handlers are appended without a check for earlier ones, so a second call
    // on the same component would report every notice twice.
    a->On_LevelStart1.emplace_back([this](const std::string& p, int s) { OnLevelStart1(p, s); });
    a->On_LevelFail1.emplace_back([this](const std::string& p, int s) { OnLevelFail1(p, s); });
    a->On_LevelSuccess1.emplace_back([this](const std::string& p, int s) { OnLevelSuccess1(p, s); });
    a->On_LevelStart2.emplace_back(
        [this](const std::string& p, const std::string& q, int s) { OnLevelStart2(p, q, s); });
    a->On_LevelFail2.emplace_back(
        [this](const std::string& p, const std::string& q, int s) { OnLevelFail2(p, q, s); });
    a->On_LevelSuccess2.emplace_back(
        [this](const std::string& p, const std::string& q, int s) { OnLevelSuccess2(p, q, s); });
    a->On_LevelStart3.emplace_back([this](const std::string& p, const std::string& q, const std::string& r,
                                          int s) { OnLevelStart3(p, q, r, s); });
    a->On_LevelFail3.emplace_back([this](const std::string& p, const std::string& q, const std::string& r,
                                         int s) { OnLevelFail3(p, q, r, s); });
    a->On_LevelSuccess3.emplace_back([this](const std::string& p, const std::string& q, const std::string& r,
                                            int s) { OnLevelSuccess3(p, q, r, s); });
}

// The nine handlers differ only in status and number of texts; texts that were not given are
// passed as empty strings, which the desktop SDK leaves out of its record.
void GameAnalyticsProvider::OnLevelStart1(const std::string& p, int s) {
    Send(AnalyticsSdk::Status::Start, p, "", "", s);
}
void GameAnalyticsProvider::OnLevelFail1(const std::string& p, int s) {
    Send(AnalyticsSdk::Status::Fail, p, "", "", s);
}
void GameAnalyticsProvider::OnLevelSuccess1(const std::string& p, int s) {
    // A success is reported to the SDK under the status Complete.
    Send(AnalyticsSdk::Status::Complete, p, "", "", s);
}
void GameAnalyticsProvider::OnLevelStart2(const std::string& p, const std::string& q, int s) {
    Send(AnalyticsSdk::Status::Start, p, q, "", s);
}
void GameAnalyticsProvider::OnLevelFail2(const std::string& p, const std::string& q, int s) {
    Send(AnalyticsSdk::Status::Fail, p, q, "", s);
}
void GameAnalyticsProvider::OnLevelSuccess2(const std::string& p, const std::string& q, int s) {
    Send(AnalyticsSdk::Status::Complete, p, q, "", s);
}
void GameAnalyticsProvider::OnLevelStart3(const std::string& p, const std::string& q, const std::string& r,
                                          int s) {
    Send(AnalyticsSdk::Status::Start, p, q, r, s);
}
void GameAnalyticsProvider::OnLevelFail3(const std::string& p, const std::string& q, const std::string& r,
                                         int s) {
    Send(AnalyticsSdk::Status::Fail, p, q, r, s);
}
void GameAnalyticsProvider::OnLevelSuccess3(const std::string& p, const std::string& q, const std::string& r,
                                            int s) {
    Send(AnalyticsSdk::Status::Complete, p, q, r, s);
}

// The component ----------------------------------------------------------------------------------

void KivGameAnalytics::Init() {
    // A second call changes nothing. Without the engine nothing is created and instance stays
    // null, so a later call can still succeed.
    if (instance || !GameEntry::Base) return;
    engine::Engine& engine = *GameEntry::Base;
    engine::GameObject& object = engine.CreateObjectIn(engine.PersistentScene(), "KivGameAnalytics");
    // Must be set before the providers are initialized: they find the lists through instance and
    // register nothing while it is null.
    instance = object.AddComponent<KivGameAnalytics>();
    AnalyticsProviders.push_back(std::make_unique<GameAnalyticsProvider>());
    for (const auto& provider : AnalyticsProviders)
        provider->Initialize(true);
}

// Can return null while the engine is not there yet; each further call tries Init again.
KivGameAnalytics* KivGameAnalytics::GetInstance() {
    if (!instance) Init();
    return instance;
}

// The number of texts picks the list: a call with two texts reaches only the On_LevelStart2
// handlers, not those in On_LevelStart1. The fail and success methods work the same way.
void KivGameAnalytics::LevelStart(const std::string& p, int s) {
    CallAll(On_LevelStart1, p, s);
}
void KivGameAnalytics::LevelStart(const std::string& p, const std::string& q, int s) {
    CallAll(On_LevelStart2, p, q, s);
}
void KivGameAnalytics::LevelStart(const std::string& p, const std::string& q, const std::string& r, int s) {
    CallAll(On_LevelStart3, p, q, r, s);
}
void KivGameAnalytics::LevelFail(const std::string& p, int s) {
    CallAll(On_LevelFail1, p, s);
}
void KivGameAnalytics::LevelFail(const std::string& p, const std::string& q, int s) {
    CallAll(On_LevelFail2, p, q, s);
}
void KivGameAnalytics::LevelFail(const std::string& p, const std::string& q, const std::string& r, int s) {
    CallAll(On_LevelFail3, p, q, r, s);
}
void KivGameAnalytics::LevelSuccess(const std::string& p, int s) {
    CallAll(On_LevelSuccess1, p, s);
}
void KivGameAnalytics::LevelSuccess(const std::string& p, const std::string& q, int s) {
    CallAll(On_LevelSuccess2, p, q, s);
}
void KivGameAnalytics::LevelSuccess(const std::string& p, const std::string& q, const std::string& r, int s) {
    CallAll(On_LevelSuccess3, p, q, r, s);
}

// Takes the same route as a Level call with one text and a score of 0: GameSuccess with "12"
// reaches the SDK as Complete, "12", 0.
void KivGameAnalytics::AnalysisEventFuc(const void*, const AnalysisEvent& e) {
    switch (e.analysisEnum) {
        case AnalysisEnum::GameStart:
            CallAll(On_LevelStart1, e.CachedDataStr, 0);
            break;
        case AnalysisEnum::GameSuccess:
            CallAll(On_LevelSuccess1, e.CachedDataStr, 0);
            break;
        case AnalysisEnum::GameFail:
            CallAll(On_LevelFail1, e.CachedDataStr, 0);
            break;
        case AnalysisEnum::None:
            break;
    }
}

void KivGameAnalytics::OnEnable() {
    // A nonzero token means the subscription exists, so enabling twice does not deliver each event
    // twice. Without an event service the token stays 0 and the next enable tries again.
    if (m_token || !GameEntry::Event) return;
    m_token = GameEntry::Event->Subscribe<AnalysisEvent>(
        [this](const void* sender, const AnalysisEvent& e) { AnalysisEventFuc(sender, e); });
}

void KivGameAnalytics::OnDisable() {
    if (m_token && GameEntry::Event) GameEntry::Event->Unsubscribe(AnalysisEvent::EventId(), m_token);
    // Cleared even when the event service is already gone, so that a later OnEnable subscribes
    // anew.
    m_token = 0;
}

void KivGameAnalytics::OnDestroy() {
    // The providers' handlers are bound to this object: a later Init starts afresh, so a second
    // application in the same process does not report every event twice.
    if (instance == this) {
        instance = nullptr;
        // The handlers in this object's lists point at the providers destroyed here, so none of
        // its Level methods may be called afterwards. The check above keeps a component that is
        // not the current instance from removing providers still in use.
        AnalyticsProviders.clear();
    }
}

}  // namespace KivSpace
