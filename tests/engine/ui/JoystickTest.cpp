/*
 * Simulates touches on an on-screen stick and checks the direction it reports, where its handle
 * goes and which notifications it sends in what order. Touches enter through ui.Events() or, in
 * one test, by direct calls to the stick, and come back through Joystick's static events into the
 * Listener's lists. Those events outlive a test, so a listener has to be removed before what it
 * captures is destroyed. The last test exercises UIEvent alone.
 */
#include "UITestSupport.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Joystick.h"

#include <string>
#include <vector>

using engine::Joystick;
using engine::Vec2;

namespace {

// Listens to the three shared notifications for the length of a test.
struct Listener {
    Listener() {
        // The handlers capture `this`, so a Listener must stay at one address while it is
        // subscribed.
        press = Joystick::OnPress.AddListener([this](Vec2 d) { Note("press", d); });
        drag = Joystick::OnDrag.AddListener([this](Vec2 d) { Note("drag", d); });
        release = Joystick::OnRelease.AddListener([this](Vec2 d) { Note("release", d); });
    }
    ~Listener() {
        Joystick::OnPress.RemoveListener(press);
        Joystick::OnDrag.RemoveListener(drag);
        Joystick::OnRelease.RemoveListener(release);
    }
    void Note(const char* what, Vec2 d) {
        names.push_back(what);
        directions.push_back(d);
    }
    engine::UIEvent<Vec2>::Token press, drag, release;
    // Filled in step: directions[i] is the argument of the notification in names[i].
    std::vector<std::string> names;
    std::vector<Vec2> directions;
};

void ExpectVec(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// A stick of 100 x 100 canvas units at the screen's centre (500, 400) on a canvas scaled by 2,
// so its radius is 100 pixels.
class JoystickControl : public ui_test::UIFixture {
protected:
    // The base keeps the default 100 x 100 rect at its parent's centre. The knob is created after
    // the Joystick and is not handed to it, so the stick has to find its handle by itself, later
    // than AddComponent.
    JoystickControl() {
        engine::GameObject& canvas = MakeCanvas("Canvas");
        auto* scaler = canvas.AddComponent<engine::CanvasScaler>();
        scaler->SetScaleFactor(2.0f);
        engine::GameObject& base = engine.CreateObject("Stick", &canvas);
        base.AddComponent<engine::RectTransform>();
        base.AddComponent<engine::Image>();
        stick = base.AddComponent<Joystick>();
        engine::GameObject& knob = engine.CreateObject("Handle", &base);
        handle = knob.AddComponent<engine::RectTransform>();
        handle->SetSizeDelta({40, 40});
        knob.AddComponent<engine::Image>();
    }
    static Vec2 At(Vec2 pixelsFromCentre) { return Vec2(500, 400) + pixelsFromCentre; }

    Joystick* stick = nullptr;
    engine::RectTransform* handle = nullptr;
    // Destroyed before the base fixture shuts the engine down, so nothing sent during shutdown is
    // recorded.
    Listener heard;
};

}  // namespace

TEST_F(JoystickControl, APressSendsDragThenPressWithOneDirection) {
    ui.Events().PointerDown(At({50, 0}));
    // ASSERT, because the lines below index into directions. 50 pixels over the 100-pixel radius
    // give 0.5.
    ASSERT_EQ(heard.names, (std::vector<std::string>{"drag", "press"}));
    ExpectVec(heard.directions[0], {0.5f, 0.0f});
    ExpectVec(heard.directions[1], {0.5f, 0.0f});
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
    ExpectVec(handle->AnchoredPosition(), {25.0f, 0.0f});  // half the 50-unit radius
}

TEST_F(JoystickControl, DirectionIsCutToUnitLengthAndTheHandleStaysInItsRange) {
    stick->SetHandleRange(0.8f);
    ui.Events().PointerDown(At({0, 0}));
    ui.Events().PointerMove(At({300, 400}));
    // The offset is 500 pixels long, so it is cut to (300, 400) / 500. The handle range scales the
    // knob's travel and leaves the direction alone: the knob sits at (24, 32) units, which is (48,
    // 64) pixels.
    ExpectVec(heard.directions.back(), {0.6f, 0.8f});
    ExpectVec(stick->Direction(), {0.6f, 0.8f});
    ExpectVec(handle->AnchoredPosition(), Vec2(0.6f, 0.8f) * 50.0f * 0.8f);
    ExpectVec(handle->ScreenRect().Center(), At(Vec2(0.6f, 0.8f) * 80.0f));

    ui.Events().PointerMove(At({-30, 40}));  // inside the rim: not normalised
    ExpectVec(heard.directions.back(), {-0.3f, 0.4f});
}

TEST_F(JoystickControl, TheDeadZoneGivesZeroAndSoDoesTheCentre) {
    stick->SetDeadZone(0.2f);
    ui.Events().PointerDown(At({10, 10}));
    // (0.1, 0.1) is about 0.14 long, inside the zone of 0.2. Beyond the zone the value is not
    // rescaled: 60 pixels still give 0.6. A length of exactly 0.2 counts as inside.
    ExpectVec(heard.directions[0], {0.0f, 0.0f});
    ExpectVec(handle->AnchoredPosition(), {0.0f, 0.0f});
    ui.Events().PointerMove(At({60, 0}));
    ExpectVec(heard.directions.back(), {0.6f, 0.0f});
    ui.Events().PointerMove(At({0, 20}));  // back on the dead zone's edge
    ExpectVec(heard.directions.back(), {0.0f, 0.0f});
}

TEST_F(JoystickControl, ReleaseResetsTheInputThenSendsZero) {
    // Starts at a value the test does not expect, so the zeros checked below also prove that the
    // listener ran.
    Vec2 inputSeenByRelease{-1.0f};
    Vec2 handleSeenByRelease{-1.0f};
    const auto token = Joystick::OnRelease.AddListener([&](Vec2) {
        inputSeenByRelease = stick->Direction();
        handleSeenByRelease = handle->AnchoredPosition();
    });
    ui.Events().PointerDown(At({80, 0}));
    ui.Events().PointerUp(At({200, 200}));  // released far off the stick
    // The listener refers to this test's locals and must be gone before they are.
    Joystick::OnRelease.RemoveListener(token);

    // The release point differs from the press point, so a drag comes before the release. Lifting
    // in place sends none, as the test with two fingers shows.
    EXPECT_EQ(heard.names, (std::vector<std::string>{"drag", "press", "drag", "release"}));
    ExpectVec(heard.directions.back(), {0.0f, 0.0f});
    ExpectVec(inputSeenByRelease, {0.0f, 0.0f});
    ExpectVec(handleSeenByRelease, {0.0f, 0.0f});
    EXPECT_FALSE(stick->IsHeld());
}

TEST_F(JoystickControl, ADragThatArrivesBeforeThePressStillSteers) {
    engine::PointerEventData data;
    data.position = At({0, -100});
    data.pointerId = 3;
    // Calls the handlers directly to force an order with the drag first. The press that follows
    // still sends its own drag and press.
    stick->OnPointerDrag(data);
    ASSERT_EQ(heard.names, (std::vector<std::string>{"drag"}));
    ExpectVec(heard.directions[0], {0.0f, -1.0f});
    stick->OnPointerDown(data);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"drag", "drag", "press"}));
    ExpectVec(heard.directions.back(), {0.0f, -1.0f});
}

TEST_F(JoystickControl, AnotherFingerDoesNotTakeAHeldStick) {
    ui.Events().PointerDown(At({50, 0}), 0);
    ui.Events().PointerDown(At({0, 50}), 1);
    ui.Events().PointerMove(At({0, 60}), 1);
    ui.Events().PointerUp(At({0, 60}), 1);
    ExpectVec(stick->Direction(), {0.5f, 0.0f});
    EXPECT_TRUE(stick->IsHeld());
    ui.Events().PointerUp(At({50, 0}), 0);
    EXPECT_FALSE(stick->IsHeld());
    // Finger 1 leaves no trace here: its press, move and release add nothing to the list.
    EXPECT_EQ(heard.names, (std::vector<std::string>{"drag", "press", "release"}));
}

TEST_F(JoystickControl, AxisOptionsKeepOnlyTheirAxis) {
    stick->SetAxes(Joystick::AxisOptions::Horizontal);
    ui.Events().PointerDown(At({30, 90}));
    ExpectVec(stick->Direction(), {0.3f, 0.0f});
    stick->SetAxes(Joystick::AxisOptions::Vertical);
    // The new axis setting takes effect on the next move, without a new press.
    ui.Events().PointerMove(At({30, 40}));
    ExpectVec(stick->Direction(), {0.0f, 0.4f});
}

TEST_F(JoystickControl, EveryStickNotifiesTheSameListenersUntilTheyAreRemoved) {
    engine::GameObject& second = engine.CreateObject("Second", engine.Find("Canvas"));
    auto* rt = second.AddComponent<engine::RectTransform>();
    rt->SetAnchoredPosition({-200, 0});  // centre at (100, 400) pixels
    second.AddComponent<engine::Image>();
    second.AddComponent<Joystick>();

    ui.Events().PointerDown({100, 500}, 0);
    ui.Events().PointerDown(At({-90, 0}), 1);
    // Two presses give drag, press, drag, press, so indices 1 and 3 are the presses of the second
    // and the first stick.
    ASSERT_EQ(heard.names.size(), 4u);
    ExpectVec(heard.directions[1], {0.0f, 1.0f});
    ExpectVec(heard.directions[3], {-0.9f, 0.0f});

    // The Listener's destructor removes this token again, which just returns false. The stick goes
    // on steering with no drag listener.
    Joystick::OnDrag.RemoveListener(heard.drag);
    ui.Events().PointerMove(At({-50, 0}), 1);
    EXPECT_EQ(heard.names.size(), 4u);
    ExpectVec(stick->Direction(), {-0.5f, 0.0f});
}

TEST(UIEvent, ListenersMayRemoveThemselvesAndAddOthersWhileInvoked) {
    engine::UIEvent<int> event;
    std::vector<std::string> calls;
    // Captured by reference, since the token is known only after AddListener returns.
    engine::UIEvent<int>::Token once = 0;
    once = event.AddListener([&](int v) {
        calls.push_back("once " + std::to_string(v));
        // The handler goes on using its captures after removing itself, so Invoke has to keep it
        // alive until it returns. A listener added meanwhile waits for the next Invoke and runs
        // after the older ones.
        event.RemoveListener(once);
        event.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    const auto stay = event.AddListener([&](int v) { calls.push_back("stay " + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"once 1", "stay 1", "stay 2", "late 2"}));
    EXPECT_TRUE(event.RemoveListener(stay));
    EXPECT_FALSE(event.RemoveListener(stay));
    EXPECT_EQ(event.ListenerCount(), 1u);
}
