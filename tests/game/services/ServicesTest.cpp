// Ads, analytics, device services and the debug switch, on a bare framework (no level loaded).
#include "game/GameFixture.h"

#include "engine/core/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/Framework.h"
#include "framework/event/EventService.h"
#include "framework/setting/SettingService.h"
#include "framework/sound/SoundService.h"
#include "kiv/debug/Debugging.h"
#include "kiv/game/GameEntry.h"
#include "kiv/services/AdComponent.h"
#include "kiv/services/JsonlJournal.h"
#include "kiv/services/KivGameAnalytics.h"
#include "kiv/services/NativeComponent.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using namespace KivSpace;

// Reads a journal back as one parsed object per line. A file that can't be opened gives an empty
// vector, so callers check the count before they index; a line that is not valid JSON, even a
// blank one, makes parse throw and fails the test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Lines built in place are JSON whatever their text holds, and one too long for the buffer
// keeps its whole fields and says it was cut.
TEST(JsonLine, EscapesTextAndCutsAnOverlongLineCleanly) {
    // The space after \x01 matters: hex escapes run on as long as hex digits follow, so the c of
    // "control" would otherwise become part of the character.
    const std::string awkward = "a \"quoted\" \\ tag\nwith\ta \x01 control and ünïcode";
    const int64_t pattern[] = {100, -200, 300};
    JsonLine line;
    line.Add("tag", awkward).Add("code", int64_t{-42}).Add("pattern", pattern);
    const std::string_view text = line.Text();
    // The text carries its own line break, which is what lets ReadLines split a journal into
    // records. The parser skips it as white space.
    ASSERT_EQ(text.back(), '\n');
    const nlohmann::json parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed["tag"], awkward);
    EXPECT_EQ(parsed["code"], -42);
    EXPECT_EQ(parsed["pattern"], (std::vector<int64_t>{100, -200, 300}));
    EXPECT_FALSE(parsed.contains("truncated"));

    // With no field added the text must still be a complete object, {}.
    JsonLine empty;
    EXPECT_EQ(nlohmann::json::parse(empty.Text()), nlohmann::json::object());

    // "after" would easily fit by itself, but it comes after the field that overflowed. Once a
    // line is cut, later fields are dropped too, so what remains is an unbroken run of the first
    // fields.
    JsonLine cut;
    cut.Add("first", "kept").Add("long", std::string(5000, 'x')).Add("after", "dropped");
    const nlohmann::json cutParsed = nlohmann::json::parse(cut.Text());
    EXPECT_EQ(cutParsed, nlohmann::json::parse(R"({"first":"kept","truncated":true})"));

    // Here the very first field overflows, so the marker becomes the only member and must be
    // written without a comma before it.
    JsonLine cutAtOnce;
    cutAtOnce.Add("long", std::string(5000, 'x'));
    EXPECT_EQ(nlohmann::json::parse(cutAtOnce.Text()), nlohmann::json::parse(R"({"truncated":true})"));
}

// The publisher's SDK as a test double: it remembers what it was asked and delivers on demand.
class FakeQorSdk : public QorAdSdk {
public:
    // Requests in the order they arrived, with their argument where it matters. The two readiness
    // queries leave no entry, so tests can compare the whole list without caring how often they
    // are asked.
    std::vector<std::string> calls;
    bool videoReady = true;
    // The handlers the helper registered. A test plays the SDK's part by calling them, and an
    // empty one means the helper has unsubscribed.
    AdCallback adCallback;
    VideoFinished videoFinished;

    void InitAds(bool, bool, bool, bool, bool) override { calls.push_back("InitAds"); }
    void ShowBanner(int position) override { calls.push_back("ShowBanner " + std::to_string(position)); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void SetInterstitialInterval(int s) override { calls.push_back("Interval " + std::to_string(s)); }
    void ShowRewardedVideo() override { calls.push_back("ShowRewardedVideo"); }
    bool IsVideoReady() override { return videoReady; }
    bool IsInterstitialReady() override { return true; }
    void ShowNativeAd(int position) override { calls.push_back("ShowNativeAd " + std::to_string(position)); }
    void RemoveNativeAd() override { calls.push_back("RemoveNativeAd"); }
    void SetAdCallback(AdCallback h) override { adCallback = std::move(h); }
    void SetVideoFinished(VideoFinished h) override { videoFinished = std::move(h); }
};

// An engine and the framework's services, with the sound groups of a launch, and an ad component
// over the given backend as GameEntry::AD.
class ServicesFixture : public ::testing::Test {
protected:
    // Declared ahead of the framework because members are initialised in order and the framework's
    // initialiser reads both this path and the engine.
    std::filesystem::path dataDir = KivTest::FreshTempDir("services");
    engine::Engine engine;
    std::unique_ptr<framework::Framework> framework =
        std::make_unique<framework::Framework>(engine, framework::FrameworkOptions{dataDir, {}});
    std::vector<std::unique_ptr<FakeQorSdk>> sdks;  // outlive the ad helpers that call into them
    std::unique_ptr<AdComponent> ad;
    // One flattened string for each ad event delivered, such as "RewardedVideo/Close/1/shop/Qor".
    // The code part reads "none" when the event carries no result.
    std::vector<std::string> events;  // "Type/Action/code/scene/platform"
    framework::EventService::Token token = 0;

    void SetUp() override {
        // Mutes() dereferences the groups it looks up by these names, so they have to exist before
        // any test asks.
        for (const char* g : {"Music", "Sound", "UISound"})
            framework->Sound().AddSoundGroup(g);
        token = GameEntry::Event->Subscribe<KivADEvent>([this](const void*, const KivADEvent& e) {
            events.push_back(std::string(ToString(e.KivADType)) + "/" + ToString(e.KivADAction) + "/" +
                             (e.ADResult ? std::to_string(e.ADResult->Code) : "none") + "/" + e.ADScene +
                             "/" + e.SDKPlatform);
        });
    }
    void TearDown() override {
        // The global is a borrowed pointer, so it is cleared before its component goes. The
        // component is then destroyed while the framework's services still exist, and the folder
        // is removed last.
        GameEntry::AD = nullptr;
        ad.reset();
        framework.reset();
        std::filesystem::remove_all(dataDir);
    }
    // The fixture owns the component and GameEntry::AD only points at it, so replacing one means
    // setting the other again.
    void Use(std::unique_ptr<DefaultADHelper> helper) {
        ad = std::make_unique<AdComponent>(std::move(helper));
        GameEntry::AD = ad.get();
    }
    // Adds a new fake on every call. The returned reference stays valid when the vector grows,
    // since the vector moves the pointers and not the fakes they own.
    FakeQorSdk& UseQor() {
        sdks.push_back(std::make_unique<FakeQorSdk>());
        Use(std::make_unique<QorADHelper>(*sdks.back()));
        return *sdks.back();
    }
    // Runs the event service's update, so that events fired up to now are in the list before a
    // test compares it.
    void Deliver() { GameEntry::Event->Update(); }
    // Mute flags in the fixed order Music, Sound, UISound, which the expected triples below
    // follow.
    std::vector<bool> Mutes() const {
        std::vector<bool> m;
        for (const char* g : {"Music", "Sound", "UISound"})
            m.push_back(framework->Sound().GetSoundGroup(g)->mute);
        return m;
    }
};

TEST_F(ServicesFixture, ARewardedVideoMutesTheGameAndGivesBackTheStoredChoiceRewardOnlyOnCodeZero) {
    struct Case {
        const char* code;
        std::vector<std::string> events;
    };
    // Code "0" yields a reward event and then a close; "1" yields only the close.
    const Case cases[] = {
        {"0", {"RewardedVideo/RewardReceived/0/shop/Qor", "RewardedVideo/Close/0/shop/Qor"}},
        {"1", {"RewardedVideo/Close/1/shop/Qor"}},
    };
    for (const Case& c : cases) {
        FakeQorSdk& sdk = UseQor();
        ad->Init();
        events.clear();
        // The two stored choices differ on purpose: restoring must bring back each group's own
        // value, which a blanket unmute after the video would get wrong.
        GameEntry::Setting->SetBool("Setting.MusicMuted", true);  // the player's own choice
        GameEntry::Setting->SetBool("Setting.SoundMuted", false);
        const std::string before = GameEntry::Setting->GetString("Setting.MusicMuted");
        std::vector<int> closed;
        // A lone function serves as the close callback. With code "0" two events are fired, yet
        // this list gets a single entry.
        ASSERT_TRUE(
            ad->PlayVideo(ADResultCallbacks([&](const ADResult& r) { closed.push_back(r.Code); }), "shop"));
        // While the video plays all three groups are silent, including the two the player left on.
        EXPECT_EQ(Mutes(), (std::vector<bool>{true, true, true})) << c.code;
        ASSERT_TRUE(sdk.videoFinished);
        sdk.videoFinished(c.code);
        EXPECT_FALSE(sdk.videoFinished) << "the video-finished handler unsubscribes itself";
        Deliver();
        EXPECT_EQ(closed, std::vector<int>{std::stoi(c.code)});
        EXPECT_EQ(events, c.events);
        // Music stays muted from its stored true, Sound returns to its stored false, and UISound,
        // which has no stored value, comes back unmuted.
        EXPECT_EQ(Mutes(), (std::vector<bool>{true, false, false})) << c.code;
        EXPECT_TRUE(GameEntry::Setting->GetBool("Setting.MusicMuted"));
        EXPECT_FALSE(GameEntry::Setting->GetBool("Setting.SoundMuted"));
        // Muting for the video must not be saved as if the player had chosen it, so no entry may
        // appear for a group that had none.
        EXPECT_FALSE(GameEntry::Setting->HasSetting("Setting.UISoundMuted"));
        ad.reset();
    }
}

TEST_F(ServicesFixture, TheSimulatingBackendHasNoVideoAndClosesInterstitialsAtOnceInItsJournal) {
    Use(std::make_unique<EditorADHelper>(JsonlJournal(dataDir / "ads.jsonl")));
    engine::LogCapture capture;
    // The message checked below is logged at debug level, so the threshold is lowered for these
    // calls and put back to info afterwards, as it is shared state.
    engine::log::SetLevel(spdlog::level::debug);
    bool closeCalled = false;
    EXPECT_FALSE(ad->PlayVideo(ADResultCallbacks([&](const ADResult&) { closeCalled = true; }), "relive"));
    ad->ShowInterstitial(ADResultCallbacks([&](const ADResult& r) { closeCalled = r.Scene == "level"; }),
                         "level");
    Deliver();
    engine::log::SetLevel(spdlog::level::info);
    EXPECT_TRUE(closeCalled);
    EXPECT_EQ(Mutes(), (std::vector<bool>{false, false, false}));  // a failed video leaves the sound alone
    // The refused video still reports an event, with code -1 and the scene it was asked for.
    EXPECT_EQ(events, (std::vector<std::string>{"RewardedVideo/FailedShow/-1/relive/Editor",
                                                "Interstitial/Close/0/level/Editor"}));
    EXPECT_TRUE(capture.Contains("ShowInterstitial=====close", spdlog::level::debug));

    // Asked directly, its video closes a tenth of a second later with the reward earned.
    std::vector<std::string> videoClosed;
    // Going to the helper skips the component's refusal, which made PlayVideo return false above.
    ad->Helper().ShowVideo(ADResultCallbacks([&](const ADResult& r) {
                               videoClosed.push_back(std::to_string(r.Code) + r.Scene);
                           }),
                           "bonus");
    // The delay is counted in frame time: 0.06 s is still short of 0.1 s, and the next 0.05 s
    // brings the total to 0.11 s and closes the video. The further full second shows that the
    // callback runs once.
    ad->Update(0.06f);
    EXPECT_TRUE(videoClosed.empty());
    ad->Update(0.05f);
    EXPECT_EQ(videoClosed, std::vector<std::string>{"0bonus"});
    ad->Update(1.0f);
    EXPECT_EQ(videoClosed.size(), 1u);
    const auto lines = ReadLines(dataDir / "ads.jsonl");
    // Two requests, each followed by its result. The refused PlayVideo leaves no line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["request"], "ShowInterstitial");
    EXPECT_EQ(lines[1]["result"], "InterstitialClose");
    EXPECT_EQ(lines[1]["scene"], "level");
    EXPECT_EQ(lines[2]["request"], "ShowVideo");
    EXPECT_EQ(lines[3]["result"], "VideoClose");
}

TEST_F(ServicesFixture, EverySdkCallbackKindReachesItsStoredCallbackAndEvent) {
    FakeQorSdk& sdk = UseQor();
    std::vector<std::string> called;
    // The name is captured by value because the returned function outlives this call, while the
    // list is shared by reference. The scene is appended, so "inter.close" with scene "after"
    // records "inter.closeafter".
    auto slot = [&](std::string name) {
        return [&called, name](const ADResult& r) { called.push_back(name + r.Scene); };
    };
    // The argument order is show, close, click, received, failed; swapping two would make the
    // table below fail by name.
    auto all = [&](const std::string& kind) {
        return ADResultCallbacks(slot(kind + ".show"), slot(kind + ".close"), slot(kind + ".click"),
                                 slot(kind + ".ok"), slot(kind + ".failed"));
    };
    ad->Init();
    ad->ShowSplash(all("splash"), "");
    ad->ShowBanner(ADBannerPlace::Top, all("banner"), "");
    ad->ShowInterstitial(all("inter"), "after");
    ad->ShowNativeAd(all("native"), 3);
    // The splash request adds no SDK call, though its callbacks are kept and kinds 0 to 2 reach
    // them. The Top place arrives as position 2, and the native position 3 passes through
    // unchanged.
    EXPECT_EQ(sdk.calls,
              (std::vector<std::string>{"InitAds", "ShowBanner 2", "ShowInterstitial", "ShowNativeAd 3"}));
    struct Case {
        int kind;
        std::vector<std::string> events;
        std::vector<std::string> called;
    };
    const Case cases[] = {
        {0, {"Splash/Show/0//Qor"}, {"splash.show"}},
        {1, {"Splash/Close/0//Qor"}, {"splash.close"}},
        {2, {"Splash/Clicked/0//Qor"}, {"splash.click"}},
        {3, {"Banner/Show/0//Qor"}, {"banner.show"}},
        {4, {"Banner/Close/0//Qor"}, {"banner.close"}},
        {5, {"Banner/Clicked/0//Qor"}, {"banner.click"}},
        {6, {"Interstitial/Show/0/after/Qor"}, {"inter.showafter"}},
        {7, {"Interstitial/Close/0/after/Qor"}, {"inter.closeafter"}},
        {8, {"Interstitial/Clicked/0/after/Qor"}, {"inter.clickafter"}},
        {9, {"Native/ReceiveSuccess/0//Qor"}, {"native.ok"}},
        {10, {"Native/ReceiveFailed/0//Qor"}, {"native.failed"}},
        {11, {"Native/Show/0//Qor", "Native/Show/0//Qor"}, {"native.show"}},  // backend's and wrapper's
        {12, {"Native/Clicked/0//Qor", "Native/Clicked/0//Qor"}, {"native.click"}},
        {13, {"Native/Close/0//Qor", "Native/Close/0//Qor"}, {"native.close"}},
        {14, {}, {}},
        {99, {}, {}},
    };
    // One set of requests serves the whole table, so callbacks must stay stored after use: kind 2
    // still reaches splash.click after kind 1 has closed the splash.
    for (const Case& c : cases) {
        events.clear();
        called.clear();
        sdk.adCallback("0", c.kind);
        Deliver();
        EXPECT_EQ(events, c.events) << "kind " << c.kind;
        EXPECT_EQ(called, c.called) << "kind " << c.kind;
    }
    // A code that is no number drops the callback.
    engine::LogCapture capture;
    called.clear();
    // Kind 0 ran splash.show in the table, so here only the unreadable code can be what stops it.
    sdk.adCallback("x1", 0);
    Deliver();
    EXPECT_TRUE(called.empty());
    EXPECT_TRUE(capture.Contains("is not a number", spdlog::level::err));
}

// The whole text must be a number, so a trailing letter or a leading space is refused. Empty text
// gives 1, the code that closes a video without a reward in the test above.
TEST(QorADHelper, ReadsCodeTextsAsDecimalsWithEmptyMeaningOne) {
    const std::pair<const char*, std::optional<int>> cases[] = {{"", 1},
                                                                {"0", 0},
                                                                {"-3", -3},
                                                                {"42", 42},
                                                                {"abc", std::nullopt},
                                                                {"1x", std::nullopt},
                                                                {" 1", std::nullopt}};
    for (const auto& [text, code] : cases) {
        const std::optional<ADResult> r = QorADHelper::ResultFromCode(text);
        // Checks that both sides agree on having a value, which makes reading the expected code
        // below valid whenever a result exists.
        ASSERT_EQ(r.has_value(), code.has_value()) << "'" << text << "'";
        if (r) {
            EXPECT_EQ(r->Code, *code);
            EXPECT_EQ(r->Tag, -1);
            EXPECT_EQ(r->Msg, "");
        }
    }
}

TEST_F(ServicesFixture, AnalyticsReportsStartAndEndOfALevelOnceHoweverOftenItIsInitialised) {
    // In a folder not made yet, as on a first run: the journal makes it.
    DesktopAnalyticsSdk sdk(JsonlJournal(dataDir / "first-run" / "analytics.jsonl"));
    // The provider is given a plain pointer to this local object, so it is unbound again before
    // the test ends.
    GameAnalyticsProvider::BindSdk(&sdk);
    KivGameAnalytics::Init();
    KivGameAnalytics::Init();
    EXPECT_EQ(KivGameAnalytics::AnalyticsProviders.size(), 1u);
    ASSERT_NE(KivGameAnalytics::GetInstance(), nullptr);
    // A second subscription from the repeated Init would write the start line twice, so the
    // handler count is checked as well as the number of providers.
    EXPECT_EQ(KivGameAnalytics::GetInstance()->On_LevelStart1.size(), 1u);
    // None sits between two reported kinds to show that it adds no line and does not hold up the
    // failure after it.
    for (auto kind : {AnalysisEnum::GameStart, AnalysisEnum::None, AnalysisEnum::GameFail})
        GameEntry::Event->Fire(this, std::make_unique<AnalysisEvent>(kind, "Level7"));
    Deliver();
    // Success is reported by a direct call instead of an event, and gives two texts, world before
    // level, along with the score.
    KivGameAnalytics::GetInstance()->LevelSuccess("World2", "Level3", 10);
    GameAnalyticsProvider::BindSdk(nullptr);
    // The SDK object is still alive here, so its lines must already have reached the file without
    // waiting for a destructor.
    const auto lines = ReadLines(dataDir / "first-run" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"status":"start","texts":["Level7"],"score":0})"));
    EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"status":"fail","texts":["Level7"],"score":0})"));
    EXPECT_EQ(lines[2],
              nlohmann::json::parse(R"({"status":"complete","texts":["World2","Level3"],"score":10})"));
}

// The native bridge as a test double.
class RecordingBridge : public NativeBridge {
public:
    // A reference to the test's own list, since the component takes ownership of the bridge. The
    // list is declared before the component and so outlives it.
    std::vector<std::string>& calls;
    explicit RecordingBridge(std::vector<std::string>& c) : calls(c) {}
    void Vibrator(int64_t length, int32_t repeat) override {
        calls.push_back("Vibrator " + std::to_string(length) + " " + std::to_string(repeat));
    }
    // Records the pattern's length in brackets, which tells this overload apart from the
    // single-length one: three entries give "[3]".
    void Vibrator(const std::vector<int64_t>& pattern, int32_t repeat) override {
        calls.push_back("Vibrator [" + std::to_string(pattern.size()) + "] " + std::to_string(repeat));
    }
    void ShowToast(const std::string& msg, int32_t length) override {
        calls.push_back("ShowToast " + msg + " " + std::to_string(length));
    }
};

TEST(NativeComponent, VibratesWithTheGivenLengthsUnlessMutedAndDropsToastsDuringTheLock) {
    std::vector<std::string> calls;
    NativeComponent native(std::make_unique<RecordingBridge>(calls));
    native.NomalVibarte();
    native.Vibrate(100, -1);
    native.Vibrate(std::vector<int64_t>{0, 30, 60}, 1);
    // The normal vibration after this must add nothing, so the list ends with the three calls made
    // before muting.
    native.SetVibrationMuted(true);
    native.NomalVibarte();
    EXPECT_EQ(calls, (std::vector<std::string>{"Vibrator 50 -1", "Vibrator 100 -1", "Vibrator [3] 1"}));

    // Toasts asked for at these seconds of frame time (one 0.5 s frame at a time).
    calls.clear();
    // "b" comes 1 s after "a" and is dropped; "c", at 3 s, is shown. "d" comes 1.5 s after "c" and
    // is dropped, yet "e", just 1.5 s after "d", is shown: only a shown toast starts the lock, and
    // a dropped one does not extend it.
    const std::pair<float, const char*> toasts[] = {
        {0.0f, "a"}, {1.0f, "b"}, {3.0f, "c"}, {4.5f, "d"}, {6.0f, "e"}};
    float now = 0.0f;
    for (const auto& [at, msg] : toasts) {
        // The clock runs on from one toast to the next, so going from "b" to "c" takes four
        // frames. Halves are exact in floating point, so it lands precisely on the listed times.
        for (; now < at; now += 0.5f)
            native.Update(0.5f);
        native.ShowToast(msg, 1);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowToast a 1", "ShowToast c 1", "ShowToast e 1"}));
}

TEST(DebuggingComponent, OpensTheConsoleFullOnEveryFifthCountAndClosesOnTheNextTap) {
    engine::Engine engine;
    engine::DebugConsole console(engine);
    engine.SetService(&console);
    engine::GameObject& overlay = engine.CreateObjectIn(engine.PersistentScene(), "DebugOverlay");
    // The button is created before the component is added, and the test gives it no CommonButton
    // itself; the one fetched below has to come from adding DebuggingComponent.
    engine::GameObject& button = engine.CreateObject("DebugWindowsBtn", &overlay);
    auto* debug = overlay.AddComponent<Debugging::DebuggingComponent>();
    auto* tap = button.GetComponent<Debugging::CommonButton>();
    ASSERT_NE(tap, nullptr);
    // One tap is a press followed by a release.
    auto press = [&] {
        tap->OnPointerDown(true);
        tap->OnPointerUp(true);
    };
    // Visible after each tap: the count starts at 1, so taps 4, 9 and 14 open it.
    std::string seen;
    for (int i = 1; i <= 15; ++i) {
        press();
        seen += console.IsVisible() ? 'O' : '.';
    }
    EXPECT_EQ(seen, "...O....O....O.");
    EXPECT_TRUE(console.ShowFullWindow());
    // The tap that closes the console counts too: 1 at the start plus 15 taps makes 16. That keeps
    // the openings five taps apart.
    EXPECT_EQ(debug->ClickCount(), 16);
    // After the last release the button must be back at full opacity.
    EXPECT_EQ(tap->Alpha(), 1.0f);
    // The console is declared after the engine and so is destroyed first; the engine's pointer to
    // it is cleared before that happens.
    engine.SetService<engine::DebugConsole>(nullptr);
}

}  // namespace
