/*
 * Drives the UI service frame by frame and compares what its forms are told with a journal of text
 * lines. The fixture registers a probe form and writes small prefabs that carry it. An opening
 * returns a serial id at once, but the form arrives on a later frame. Form hooks and framework
 * events go into the same journal, so their order is checked too. Closing runs the form's hooks
 * immediately, while the closed event follows on a later frame. Clearing the journal before a step
 * leaves only that step's lines to compare.
 */
#include "framework/ui/UIService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/FrameworkFixture.h"
#include "framework/ui/UIEvents.h"
#include "framework/ui/UIFormLogic.h"

#include <gtest/gtest.h>

namespace {

using framework::UIFormLogic;
using kivtest::Ud;

// Writes its hook calls as "<object name>:<hook>(<arguments>)"; updates and depths are kept apart,
// being told on every frame and every change of the group.
class ProbeForm : public UIFormLogic {
public:
    // Not owned; the factory function in the fixture sets it. Write uses it unchecked, so it must
    // be set before the first hook runs.
    std::vector<std::string>* journal = nullptr;
    int updates = 0;
    // Depths count from 0, so -1 means that OnDepthChanged has not been called yet.
    int groupDepth = -1;
    int depth = -1;
    // Lets a test act from inside the form's update, where closing a form is hardest on the
    // service.
    std::function<void()> onUpdate;

    void OnInit(const std::any& userData) override { Write("OnInit(" + Ud(userData) + ")"); }
    void OnOpen(const std::any& userData) override { Write("OnOpen(" + Ud(userData) + ")"); }
    void OnClose(bool isShutdown, const std::any& userData) override {
        Write(std::string(isShutdown ? "OnClose(shutdown," : "OnClose(") + Ud(userData) + ")");
    }
    void OnRecycle() override { Write("OnRecycle"); }
    void OnPause() override { Write("OnPause"); }
    void OnResume() override { Write("OnResume"); }
    void OnCover() override { Write("OnCover"); }
    void OnReveal() override { Write("OnReveal"); }
    void OnRefocus(const std::any& userData) override { Write("OnRefocus(" + Ud(userData) + ")"); }
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override {
        groupDepth = uiGroupDepth;
        depth = depthInUIGroup;
    }
    void OnUpdate(float, float) override {
        ++updates;
        if (onUpdate) onUpdate();
    }

private:
    // The name comes from the prefab's root object, which is how Lines("Home:") picks out the
    // calls of one form.
    void Write(const std::string& what) { journal->push_back(GetGameObject().Name() + ":" + what); }
};

std::string FormPath(const std::string& name) {
    return "Assets/GameMain/UI/UIForms/" + name + ".prefab";
}

class UIServiceTest : public kivtest::FrameworkTest {
protected:
    UIServiceTest() {
        // The name must match the "type" in the prefabs below. The journal is handed over here,
        // while the object is still being built, so that OnInit can already write to it.
        engine.Factory().Register("ProbeForm", [this](engine::GameObject& object) -> engine::Component* {
            auto* form = object.AddComponent<ProbeForm>();
            form->journal = &journal;
            return form;
        });
        for (const char* name : {"Home", "Game", "Dialog", "Top"})
            WriteAsset(FormPath(name), std::string(R"({ "name": ")") + name +
                                           R"(", "components": [ { "type": "ProbeForm" } ],
                                              "children": [ { "name": "Label" } ] })");
        // An event without a form is written as serial id 0, which would fail the comparison
        // instead of crashing.
        Record<framework::OpenUIFormSuccessEventArgs>([](const framework::OpenUIFormSuccessEventArgs& e) {
            return "opened " + std::to_string(e.UIForm ? e.UIForm->SerialId() : 0) + " " + Ud(e.UserData);
        });
        // The error text is kept apart because tests only ask that there is one; the journal line
        // can then be compared exactly.
        Record<framework::OpenUIFormFailureEventArgs>([this](const framework::OpenUIFormFailureEventArgs& e) {
            errors.push_back(e.ErrorMessage);
            return "open failed " + std::to_string(e.SerialId) + " " + Ud(e.UserData);
        });
        Record<framework::CloseUIFormCompleteEventArgs>([](const framework::CloseUIFormCompleteEventArgs& e) {
            return "closed " + std::to_string(e.SerialId) + " " + Ud(e.UserData);
        });
    }
    framework::UIService& UI() { return fw->UI(); }
    int Open(const std::string& name, bool pauseCovered = false, std::any userData = {},
             const std::string& group = "Main") {
        return UI().OpenUIForm(FormPath(name), group, 0, pauseCovered, std::move(userData));
    }
    // A null from the service stays null through the cast, as does a form of another class, so
    // tests check the result before using it.
    ProbeForm* Get(int serialId) { return dynamic_cast<ProbeForm*>(UI().GetUIForm(serialId)); }

    std::vector<std::string> errors;
};

TEST_F(UIServiceTest, AFormOpensOnALaterFrameWithInitThenOpenAndUpdatesEveryFrame) {
    const int id = Open("Home", false, 5);
    // No frame has run yet: the opening is known by id and by asset name, but there is no form and
    // no hook has been called.
    EXPECT_TRUE(UI().IsLoadingUIForm(id));
    EXPECT_TRUE(UI().IsLoadingUIForm(FormPath("Home")));
    EXPECT_FALSE(UI().HasUIForm(id));
    EXPECT_TRUE(journal.empty());

    Frames(2);
    // Init, open and the success event come in this order, and all three carry the user data of
    // the opening.
    EXPECT_EQ(journal, (std::vector<std::string>{"Home:OnInit(5)", "Home:OnOpen(5)",
                                                 "opened " + std::to_string(id) + " 5"}));
    ProbeForm* home = Get(id);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(UI().GetUIForm(FormPath("Home")), home);
    EXPECT_FALSE(UI().IsLoadingUIForm(id));
    EXPECT_EQ(home->SerialId(), id);
    EXPECT_EQ(home->UIGroupName(), "Main");
    EXPECT_EQ(home->UIFormAssetName(), FormPath("Home"));
    EXPECT_TRUE(home->Available());
    EXPECT_TRUE(home->Visible());
    EXPECT_EQ(home->DepthInUIGroup(), 0);
    EXPECT_EQ(home->depth, 0);
    EXPECT_EQ(home->groupDepth, UI().UIGroupDepth("Main"));
    EXPECT_EQ(home->GetTransform().Parent(), &UI().UIGroupRoot("Main")->GetTransform());
    EXPECT_NE(home->GetGameObject().FindChild("Label"), nullptr);

    const int before = home->updates;
    Frames(3);
    EXPECT_EQ(home->updates, before + 3);
}

TEST_F(UIServiceTest, DepthsFollowTheOrderOfTheGroupWithTheNewestOrRefocusedFormOnTop) {
    // Fixes the group's depth before any form opens, so the 3 expected below does not rest on a
    // default.
    UI().AddUIGroup("Main", 3);
    const int a = Open("Home");
    const int b = Open("Game");
    const int c = Open("Dialog");
    const int popup = Open("Top", false, {}, "Popup");
    Frames(2);
    ProbeForm* formA = Get(a);
    ProbeForm* formB = Get(b);
    ProbeForm* formC = Get(c);
    ASSERT_TRUE(formA && formB && formC && Get(popup));
    // Reads the probes afresh on each call, so it gives the depths as last told to the forms.
    auto depths = [&] { return std::vector<int>{formA->depth, formB->depth, formC->depth}; };
    EXPECT_EQ(depths(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(formC->DepthInUIGroup(), 2);
    EXPECT_EQ(formA->groupDepth, 3);
    // A group made on first use has a depth of its own, and its forms count from 0.
    EXPECT_TRUE(UI().HasUIGroup("Popup"));
    EXPECT_NE(UI().UIGroupDepth("Popup"), 3);
    EXPECT_EQ(Get(popup)->groupDepth, UI().UIGroupDepth("Popup"));
    EXPECT_EQ(Get(popup)->depth, 0);

    // Closing the middle form shuts the gap within the call: the order Home, Game, Dialog becomes
    // Home, Dialog, and Dialog drops from 2 to 1 with no frame run.
    UI().CloseUIForm(b);
    EXPECT_EQ(formA->depth, 0);
    EXPECT_EQ(formC->depth, 1);

    journal.clear();
    // Moves Home from the bottom to the top of its group, so the two remaining forms swap depths.
    UI().RefocusUIForm(*formA, 8);
    EXPECT_EQ(formA->depth, 1);
    EXPECT_EQ(formC->depth, 0);
    EXPECT_EQ(Lines("Home:OnRefocus"), std::vector<std::string>{"Home:OnRefocus(8)"});

    // A group's depth fixed later reaches its forms at once.
    UI().AddUIGroup("Main", 7);
    EXPECT_EQ(formA->groupDepth, 7);
    EXPECT_EQ(formC->groupDepth, 7);
}

TEST_F(UIServiceTest, AFormThatPausesCoveredFormsPausesThoseBeneathItUntilItCloses) {
    // The pausing flag acts only on forms beneath, so Home, opened with it at the bottom, does not
    // pause what opens above it.
    const int home = Open("Home", true);
    const int other = Open("Top", false, {}, "Popup");
    Frames(2);
    ProbeForm* homeForm = Get(home);
    ProbeForm* otherForm = Get(other);
    ASSERT_TRUE(homeForm && otherForm);

    // Covering without pausing.
    journal.clear();
    const int game = Open("Game", false);
    Frames(2);
    EXPECT_EQ(Lines("Home:"), std::vector<std::string>{"Home:OnCover"});
    int homeUpdates = homeForm->updates;
    Frames(2);
    // A form that is covered but not paused goes on updating every frame.
    EXPECT_EQ(homeForm->updates, homeUpdates + 2);

    // A pausing form on top pauses everything beneath it in its group, and nothing elsewhere.
    journal.clear();
    const int dialog = Open("Dialog", true);
    Frames(2);
    EXPECT_EQ(Lines("Home:"), std::vector<std::string>{"Home:OnPause"});
    // Game was on top until now, so it is covered and then paused. Home was covered already and
    // hears only the pause.
    EXPECT_EQ(Lines("Game:"), (std::vector<std::string>{"Game:OnCover", "Game:OnPause"}));
    EXPECT_TRUE(Lines("Top:").empty());
    ProbeForm* gameForm = Get(game);
    ProbeForm* dialogForm = Get(dialog);
    // Counted again here because Home was still updating while the dialog loaded; the checks below
    // need the number at the moment of the pause.
    homeUpdates = homeForm->updates;
    const int gameUpdates = gameForm->updates;
    const int dialogUpdates = dialogForm->updates;
    const int otherUpdates = otherForm->updates;
    Frames(3);
    EXPECT_EQ(homeForm->updates, homeUpdates);
    EXPECT_EQ(gameForm->updates, gameUpdates);
    EXPECT_EQ(dialogForm->updates, dialogUpdates + 3);
    EXPECT_EQ(otherForm->updates, otherUpdates + 3);

    // Closing it resumes them; the new top is revealed, the one below stays covered.
    journal.clear();
    UI().CloseUIForm(dialog);
    // The way back mirrors the way in: resume comes before reveal.
    EXPECT_EQ(Lines("Game:"), (std::vector<std::string>{"Game:OnResume", "Game:OnReveal"}));
    EXPECT_EQ(Lines("Home:"), std::vector<std::string>{"Home:OnResume"});
    Frames(2);
    // Home stood still for the three paused frames, so the earlier count is still the right base.
    EXPECT_EQ(homeForm->updates, homeUpdates + 2);
    EXPECT_EQ(gameForm->updates, gameUpdates + 2);

    journal.clear();
    UI().CloseUIForm(game);
    // Game covered Home without pausing it, so there is nothing to resume.
    EXPECT_EQ(Lines("Home:"), std::vector<std::string>{"Home:OnReveal"});
}

TEST_F(UIServiceTest, AClosedFormIsReusedByTheNextOpeningOfItsAssetWithoutASecondInit) {
    const int first = Open("Home", false, 1);
    Frames(2);
    ProbeForm* home = Get(first);
    ASSERT_NE(home, nullptr);
    journal.clear();

    UI().CloseUIForm(first, std::string("c"));
    // Both hooks have run by the time the call returns; the closed event is not in the journal yet
    // and is looked for after the next frames.
    EXPECT_EQ(journal, (std::vector<std::string>{"Home:OnClose(c)", "Home:OnRecycle"}));
    EXPECT_FALSE(UI().HasUIForm(first));
    EXPECT_FALSE(home->Available());
    // The object is switched off and kept, not destroyed, which is why the home pointer may still
    // be used below.
    EXPECT_FALSE(home->GetGameObject().ActiveSelf());
    const int updates = home->updates;
    Frames(2);
    EXPECT_EQ(home->updates, updates);
    EXPECT_EQ(Lines("closed"), std::vector<std::string>{"closed " + std::to_string(first) + " c"});

    journal.clear();
    // Reopens the asset in another group to show that the kept instance is not tied to its first
    // one: it gets a new parent and group name.
    const int second = Open("Home", false, 2, "Other");
    EXPECT_NE(second, first);
    // Even with an instance at hand the opening waits for a later frame, so callers see the same
    // timing either way.
    EXPECT_TRUE(journal.empty());
    Frames(2);
    // There is no OnInit here, so whatever a form sets up there must hold across openings.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Home:OnOpen(2)", "opened " + std::to_string(second) + " 2"}));
    EXPECT_EQ(Get(second), home);
    EXPECT_EQ(home->SerialId(), second);
    EXPECT_EQ(home->UIGroupName(), "Other");
    EXPECT_EQ(home->GetTransform().Parent(), &UI().UIGroupRoot("Other")->GetTransform());
    EXPECT_TRUE(home->GetGameObject().ActiveSelf());
    // The probe's counter ran on from its earlier life: reuse does not reset a form's members.
    EXPECT_GT(home->updates, updates);

    // With the instance open, a further opening makes a second one: one-at-a-time is the caller's rule.
    journal.clear();
    const int third = Open("Home", false, 3);
    Frames(2);
    ASSERT_NE(Get(third), nullptr);
    EXPECT_NE(Get(third), home);
    EXPECT_EQ(Lines("Home:OnInit"), std::vector<std::string>{"Home:OnInit(3)"});
    // Counts open forms over all groups: one in "Other", one in "Main".
    EXPECT_EQ(UI().LoadedCount(), 2);
}

TEST_F(UIServiceTest, AnOpeningThatCannotBeMadeFailsWithItsUserData) {
    WriteAsset(FormPath("Broken"), "{ \"name\": ");
    // Valid JSON that builds an object with no form component, so the failure comes only after the
    // asset has loaded.
    WriteAsset(FormPath("Plain"), R"({ "name": "Plain", "children": [ { "name": "X" } ] })");
    for (const std::string& asset :
         {FormPath("Missing"), FormPath("Broken"), FormPath("Plain"), std::string()}) {
        journal.clear();
        errors.clear();
        // The user data is made from the asset name, so each failure line can be matched to its
        // own opening.
        const int id = UI().OpenUIForm(asset, "Main", 0, false, asset + "!");
        Frames(3);
        // The whole journal is compared, so this also shows that no hook ran and that the failure
        // was told once.
        EXPECT_EQ(journal, std::vector<std::string>{"open failed " + std::to_string(id) + " " + asset + "!"})
            << asset;
        ASSERT_EQ(errors.size(), 1u) << asset;
        EXPECT_FALSE(errors[0].empty()) << asset;
        EXPECT_FALSE(UI().HasUIForm(id)) << asset;
        EXPECT_FALSE(UI().IsLoadingUIForm(id)) << asset;
    }
    EXPECT_EQ(UI().LoadedCount(), 0);
    EXPECT_EQ(engine.Find("Plain"), nullptr);  // the object without form logic is not left behind
}

TEST_F(UIServiceTest, ClosingAllLoadingFormsDropsTheirOpeningsAndClosingAllLoadedGoesTopFirst) {
    const int a = Open("Home");
    const int b = Open("Game");
    Frames(2);
    const int c = Open("Dialog");  // waits for its asset
    const int d = Open("Home");    // its asset is in
    const int e = Open("Top");
    UI().CloseUIForm(e);  // one still loading can be closed on its own
    UI().CloseAllLoadingUIForms();
    for (int id : {c, d, e})
        EXPECT_FALSE(UI().IsLoadingUIForm(id)) << id;
    Frames(3);
    EXPECT_TRUE(Lines("Dialog:").empty());
    EXPECT_TRUE(Lines("Top:").empty());
    // The first Home is still open, so a second opening would have needed a new instance and a
    // second OnInit. A single one shows that it was dropped although its asset was ready.
    EXPECT_EQ(Lines("Home:OnInit").size(), 1u);
    // The journal has not been cleared since the start: these two are the first Home and Game.
    EXPECT_EQ(Lines("opened").size(), 2u);

    journal.clear();
    UI().CloseAllLoadedUIForms(9);
    EXPECT_EQ(Lines("Game:OnClose").size() + Lines("Home:OnClose").size(), 2u);
    ASSERT_GE(journal.size(), 1u);
    // Game was opened after Home and so lies on top at depth 1; it is closed first.
    EXPECT_EQ(journal.front(), "Game:OnClose(9)");
    EXPECT_FALSE(UI().HasUIForm(a));
    EXPECT_FALSE(UI().HasUIForm(b));
    EXPECT_EQ(UI().LoadedCount(), 0);
}

TEST_F(UIServiceTest, AFormThatClosesItselfInItsUpdateDoesNotCostTheNextFormItsUpdate) {
    const int first = Open("Home");
    const int second = Open("Game", false, {}, "Popup");
    Frames(2);
    ProbeForm* home = Get(first);
    ProbeForm* game = Get(second);
    ASSERT_TRUE(home && game);
    // Runs inside Home's own OnUpdate, so the set of open forms changes while the service is still
    // going through it. The captured pointer stays good because a closed form is kept for reuse.
    home->onUpdate = [this, home] { UI().CloseUIForm(*home); };
    const int before = game->updates;
    Frames(1);
    EXPECT_FALSE(UI().HasUIForm(first));
    // Exactly one more: Game is neither skipped nor updated twice in the frame in which Home goes
    // away.
    EXPECT_EQ(game->updates, before + 1);
}

TEST_F(UIServiceTest, TheFrameworkShutdownClosesEveryFormAsAShutdown) {
    Open("Home", false, {}, "Main");
    Frames(2);
    // No frame follows, so this opening is still pending when the shutdown comes.
    Open("Game");
    journal.clear();
    fw->Shutdown();
    // The dash stands for user data that was not given. Game has no line, since its form was never
    // made.
    EXPECT_EQ(journal, (std::vector<std::string>{"Home:OnClose(shutdown,-)", "Home:OnRecycle"}));
    EXPECT_EQ(UI().LoadedCount(), 0);
    Frames(3);
    // Later frames add nothing: the pending opening does not come back, and no closed event
    // follows a shutdown.
    EXPECT_EQ(journal.size(), 2u);
}

}  // namespace
