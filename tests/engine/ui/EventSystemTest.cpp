/*
 * Feeds pointer moves, presses and releases to the UI event system and checks which object is hit
 * and which events it gets. The fixture builds canvases and images at fixed rectangles, and a
 * Recorder on chosen objects appends each event to one shared log. Comparing the whole log checks
 * the order of events across objects as well as their presence. Most tests call the event system
 * directly, where effects show at once; one goes through engine input, which is processed in
 * Frame.
 */
#include "UITestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEvents.h"

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// Writes "<object>:<event>" for every pointer event it receives.
class Recorder final : public engine::Component,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
public:
    // All recorders of a test write to the same vector, so the log keeps the order of events
    // between different objects.
    explicit Recorder(std::vector<std::string>& log) : m_log(log) {}
    void OnPointerEnter(engine::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Note("exit"); }
    void OnPointerDown(engine::PointerEventData& d) override {
        Note("down");
        pressedSeen = d.pressed;
    }
    void OnPointerUp(engine::PointerEventData& d) override {
        Note("up");
        pressedSeen = d.pressed;
    }
    void OnPointerClick(engine::PointerEventData&) override { Note("click"); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("begin"); }
    // Overwritten on every drag, so after a gesture it holds the movement of the last step only.
    void OnPointerDrag(engine::PointerEventData& d) override { Note("drag"), lastDelta = d.delta; }
    void OnEndDrag(engine::PointerEventData&) override { Note("end"); }

    engine::GameObject* pressedSeen = nullptr;
    Vec2 lastDelta{0.0f};

private:
    void Note(const char* what) { m_log.push_back(GetGameObject().Name() + ":" + what); }
    std::vector<std::string>& m_log;
};

class Events : public ui_test::UIFixture {
protected:
    // An image that also records events. Images made with plain MakeImage handle none, which the
    // bubbling test relies on.
    engine::Image& Target(engine::GameObject& parent, const std::string& name, Vec2 min, Vec2 size) {
        engine::Image& image = MakeImage(parent, name, min, size);
        image.GetGameObject().AddComponent<Recorder>(log);
        return image;
    }
    // An empty string means that Raycast found no object to receive events.
    std::string HitName(Vec2 p) {
        engine::GameObject* o = ui.Events().Raycast(p);
        return o ? o->Name() : "";
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(Events, HitsGoToTheHigherSortingOrderThenToLaterSiblings) {
    engine::GameObject& low = MakeCanvas("Low", 0);
    engine::GameObject& high = MakeCanvas("High", 3);
    MakeImage(low, "First", {0, 0}, {200, 200});
    MakeImage(low, "Second", {100, 0}, {200, 200});
    MakeImage(high, "Above", {250, 0}, {200, 200});
    engine::Image& firstChild = MakeImage(*low.FindChild("First"), "FirstChild", {0, 150}, {50, 50});

    EXPECT_EQ(HitName({50, 50}), "First");
    EXPECT_EQ(HitName({150, 50}), "Second");      // later sibling on top
    // x = 275 lies in both Second (100 to 300) and Above (250 to 450), so the canvas order alone
    // decides.
    EXPECT_EQ(HitName({275, 50}), "Above");       // higher canvas on top of Second
    EXPECT_EQ(HitName({25, 175}), "FirstChild");  // children on top of their parent
    EXPECT_EQ(HitName({600, 50}), "");

    // Below Low's order of 0, so Second now wins the same point. The change counts from the next
    // raycast, with no frame in between.
    high.GetComponent<engine::Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(HitName({275, 50}), "Second");
    firstChild.SetEnabled(false);
    EXPECT_EQ(HitName({25, 175}), "First");
}

TEST_F(Events, GroupsTargetsAndRaycastersDecideWhatThePointerHits) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    // Back lies under everything else, which makes the results tell two cases apart: "Back" means
    // the upper element let the pointer through, an empty name means it stopped the pointer
    // without receiving it.
    MakeImage(canvas, "Back", {0, 0}, {1000, 800});
    engine::Image& decoration = MakeImage(canvas, "Decoration", {0, 0}, {100, 100});
    engine::GameObject& ghost = MakeRect(canvas, "Ghost", {100, 0}, {100, 100});
    MakeImage(ghost, "GhostImage", {0, 0}, {100, 100});
    engine::GameObject& locked = MakeRect(canvas, "Locked", {200, 0}, {100, 100});
    MakeImage(locked, "LockedImage", {0, 0}, {100, 100});
    auto* label = MakeRect(canvas, "Caption", {300, 0}, {100, 100}).AddComponent<engine::Label>();
    label->SetText("caption");
    engine::GameObject& blind = MakeCanvas("Blind", 10, /*raycaster=*/false);
    MakeImage(blind, "Unseen", {400, 0}, {100, 100});

    EXPECT_EQ(HitName({50, 50}), "Decoration");
    decoration.SetRaycastTarget(false);
    EXPECT_EQ(HitName({50, 50}), "Back");

    EXPECT_EQ(HitName({150, 50}), "GhostImage");
    // The group sits on the parent, yet it governs the image below it.
    ghost.AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_EQ(HitName({150, 50}), "Back");  // passes through

    EXPECT_EQ(HitName({250, 50}), "LockedImage");
    locked.AddComponent<engine::CanvasGroup>()->SetInteractable(false);
    EXPECT_EQ(HitName({250, 50}), "");  // stops the pointer, receives nothing
    ui.Events().PointerMove({250, 50});
    // Although no object receives events here, the pointer still counts as over the UI, so a game
    // can tell that the spot is covered.
    EXPECT_TRUE(ui.Events().IsPointerOverUI());

    EXPECT_EQ(HitName({350, 50}), "Back");  // labels are not raycast targets by default
    EXPECT_EQ(HitName({450, 50}), "Back");  // a canvas without a raycaster is not hit
}

TEST_F(Events, EnterAndExitFollowThePointerUpAndDownTheHierarchy) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    engine::Image& panel = Target(canvas, "Panel", {0, 0}, {200, 200});
    Target(panel.GetGameObject(), "Icon", {0, 0}, {50, 50});
    Target(canvas, "Other", {300, 0}, {100, 100});

    // Enter and exit go only to objects on which the old and new parent chains differ. Going from
    // Panel to Icon keeps Panel in the chain, so only Icon is entered. Leaving both exits the
    // child before its parent.
    ui.Events().PointerMove({150, 150});
    ui.Events().PointerMove({160, 150});  // still on the panel: nothing new
    ui.Events().PointerMove({25, 25});    // onto its child: the panel is not left
    ui.Events().PointerMove({350, 50});
    ui.Events().PointerMove({700, 700});
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:enter", "Icon:enter", "Icon:exit", "Panel:exit",
                                             "Other:enter", "Other:exit"}));
    EXPECT_FALSE(ui.Events().IsPointerOverUI());
}

TEST_F(Events, APressDraggedOffAndReleasedElsewhereStillClicks) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    engine::Image& image = Target(canvas, "Start", {0, 0}, {100, 100});
    auto* button = image.GetGameObject().AddComponent<engine::Button>();
    // The normal tint comes first, then the pressed one that the checks below expect between down
    // and up.
    button->SetColours({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
    Target(canvas, "Elsewhere", {500, 500}, {100, 100});
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });

    ui.Events().PointerDown({50, 50});
    EXPECT_EQ(image.Tint(), engine::Vec4(0.5f, 0.5f, 0.5f, 1));
    // Ten units are enough to start a drag, and the same move delivers both the begin and the
    // first drag event.
    ui.Events().PointerMove({60, 50});
    // Hover is updated before the drag is sent, so Start's exit and Elsewhere's enter come first.
    // The drag, and later up, click and end, still go to the object that was pressed, not to the
    // one under the pointer.
    ui.Events().PointerMove({550, 550});
    ui.Events().PointerUp({550, 550});

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.Tint(), engine::Vec4(1.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"Start:enter", "Start:down", "Start:begin", "Start:drag",
                                             "Start:exit", "Elsewhere:enter", "Start:drag", "Start:up",
                                             "Start:click", "Start:end"}));
    EXPECT_EQ(image.GetGameObject().GetComponent<Recorder>()->pressedSeen, &image.GetGameObject());
    // The delta is measured from the previous move, (550, 550) - (60, 50), and not from the press
    // at (50, 50), which would give (500, 500).
    EXPECT_EQ(image.GetGameObject().GetComponent<Recorder>()->lastDelta, Vec2(490, 500));
}

TEST_F(Events, OnlyThePrimaryButtonPressesAndClicks) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    engine::Image& image = Target(canvas, "Start", {0, 0}, {100, 100});
    int clicks = 0;
    image.GetGameObject().AddComponent<engine::Button>()->OnClick.AddListener([&] { ++clicks; });
    engine::Input& input = engine.GetInput();

    input.SetPointerPosition({50, 50});
    input.SetPointerButton(engine::PointerButton::Secondary, true);
    // A frame runs between press and release so that each state is seen by the event system;
    // setting both before one frame would leave only the last.
    engine.Frame(0.016f);
    input.SetPointerButton(engine::PointerButton::Secondary, false);
    engine.Frame(0.016f);
    // The same rule on the direct path, which bypasses the input state.
    ui.Events().PointerDown({50, 50}, engine::kMousePointerId, engine::PointerButton::Middle);
    ui.Events().PointerUp({50, 50}, engine::kMousePointerId, engine::PointerButton::Middle);
    EXPECT_EQ(log, (std::vector<std::string>{"Start:enter"}));
    EXPECT_EQ(clicks, 0);

    input.SetPointerButton(engine::PointerButton::Primary, true);
    engine.Frame(0.016f);
    input.SetPointerButton(engine::PointerButton::Primary, false);
    engine.Frame(0.016f);
    // The log carries on from above. Enter is not repeated, because the pointer has not left the
    // button since.
    EXPECT_EQ(log, (std::vector<std::string>{"Start:enter", "Start:down", "Start:up", "Start:click"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, EventsBubbleToTheNearestParentThatHandlesThem) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    engine::Image& button = Target(canvas, "Button", {0, 0}, {200, 200});
    engine::Image& icon = MakeImage(button.GetGameObject(), "Icon", {0, 0}, {50, 50});

    ui.Events().PointerDown({25, 25});
    // Icon handles no events, so the press belongs to its parent, while Hovered still names the
    // image that was actually hit.
    EXPECT_EQ(ui.Events().Pressed(), &button.GetGameObject());
    EXPECT_EQ(ui.Events().Hovered(), &icon.GetGameObject());
    ui.Events().PointerUp({25, 25});
    EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Button:down", "Button:up", "Button:click"}));
}

TEST_F(Events, TouchesArePressedIndependentlyAndLeaveWhenLifted) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    Target(canvas, "Left", {0, 0}, {100, 100});
    Target(canvas, "Right", {500, 0}, {100, 100});

    // A touch arrives without an earlier move, so its down also brings the enter. Each id keeps
    // its own press and hover state, so lifting touch 1 leaves Left pressed. After the lift a
    // touch exits its target, whereas the mouse in the test above stays over it.
    ui.Events().PointerDown({50, 50}, 0);
    ui.Events().PointerDown({550, 50}, 1);
    ui.Events().PointerUp({550, 50}, 1);
    ui.Events().PointerMove({60, 50}, 0);
    ui.Events().PointerUp({60, 50}, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Left:enter", "Left:down", "Right:enter", "Right:down",
                                             "Right:up", "Right:click", "Right:exit", "Left:begin",
                                             "Left:drag", "Left:up", "Left:click", "Left:end", "Left:exit"}));
}

TEST_F(Events, AClickThatDestroysItsButtonEndsThePressCleanly) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    engine::Image& image = Target(canvas, "Close", {0, 0}, {100, 100});
    auto* button = image.GetGameObject().AddComponent<engine::Button>();
    // Destroys the button from inside its own click, while the event system is still finishing the
    // release. The end event that normally follows a click after a drag is therefore missing from
    // the expected log.
    button->OnClick.AddListener([&] { engine.Destroy(image.GetGameObject()); });

    ui.Events().PointerDown({50, 50});
    ui.Events().PointerMove({70, 50});
    ui.Events().PointerUp({70, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"Close:enter", "Close:down", "Close:begin", "Close:drag",
                                             "Close:up", "Close:click"}));
    // The move and the frame run with the old target gone, and a press at its former place must
    // then find nothing to hold.
    ui.Events().PointerMove({500, 500});
    engine.Frame(0.016f);
    ui.Events().PointerDown({50, 50});
    EXPECT_EQ(ui.Events().Pressed(), nullptr);
}
