/*
 * Walks the real game through its home, play and success forms and checks each one's layout on a
 * list of screen sizes. For every size the screen is changed, one frame lays the form out again,
 * and the rectangles of its parts are measured in screen pixels. They must have width, lie within
 * the screen and not overlap. The forms are not reopened between sizes, so each step also tests
 * the change of layout from the size before.
 */
#include "game/GameFixture.h"

#include "engine/EngineSystems.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "kiv/ui/UGuiForm.h"
#include "kiv/ui/UIExtension.h"

#include <string>
#include <vector>

namespace {

using engine::UIRect;
using engine::Vec2;
using KivSpace::UIFormId;

// A part's rectangle with the name to print when a check on it fails.
struct Named {
    std::string name;
    UIRect rect;
};

// Strict comparisons let parts touch: rectangles from 0 to 100 and from 100 to 200 share an edge
// and do not overlap. Both axes must overlap for the parts to collide.
bool Overlap(const UIRect& a, const UIRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The forms on phone screens, tablets and landscape: every element the player needs on screen,
// clear of the others, and laid out again as soon as the screen changes.
class FormsLayout : public KivTest::GameFixture {
protected:
    void Screen(Vec2 size) {
        app->Systems().UI().SetScreenSize(size);
        // Rectangles read before this frame would still belong to the previous size.
        Frames(1);
    }
    // Reports a missing child by name and goes on with a default rectangle, so one lost part does
    // not hide the results of the others.
    static UIRect RectOf(KivSpace::UGuiForm& form, const char* child) {
        engine::GameObject* o = form.FindChild(child);
        EXPECT_NE(o, nullptr) << child;
        const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->ScreenRect() : UIRect{};
    }
    // The corner kept for a settings button: 130 units square, 40 in from the right and 30
    // down from the top of the safe area.
    static UIRect SettingsCorner(KivSpace::UGuiForm& form) {
        // Forms without a safe area node use their own frame.
        engine::GameObject* area = form.FindChild("SafeArea");
        if (!area) area = &form.GetGameObject();
        const engine::RectFrame safe = area->GetComponent<engine::RectTransform>()->Frame();
        // Screen y grows upward, so moving down from the top is a subtraction. With scale 1 and a
        // safe area ending at (1080, 1920), the corner runs from (910, 1760) to (1040, 1890). The
        // scale turns form units into pixels.
        const Vec2 topRight = safe.ScreenRect().max - Vec2(40, 30) * safe.scale;
        return UIRect{topRight - Vec2(130) * safe.scale, topRight};
    }
    void ExpectClearAndOnScreen(const std::vector<Named>& parts, Vec2 size, const std::string& where) {
        SCOPED_TRACE(where);
        for (size_t i = 0; i < parts.size(); ++i) {
            const UIRect& r = parts[i].rect;
            EXPECT_GT(r.max.x - r.min.x, 0.0f) << parts[i].name;
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= size.x && r.max.y <= size.y)
                << parts[i].name << " off the screen";
            // Starting at i + 1 compares each pair once and no part with itself: four parts give
            // six pairs.
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(r, parts[j].rect)) << parts[i].name << " overlaps " << parts[j].name;
        }
    }
};

// Upright phones and tablets plus two phone sizes turned on their side. The order matters a
// little, since each size is laid out from the one before it.
const Vec2 kScreens[] = {{720, 1280},  {1080, 1920}, {1170, 2532}, {1080, 2340},
                         {1536, 2048}, {1280, 720},  {2532, 1170}, {540, 960}};

// The casts drop the decimals that `to_string` prints for a float, so the trace reads 720x1280.
std::string Name(Vec2 s) {
    return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
}

TEST_F(FormsLayout, HomeGameAndResultFormsKeepTheirPartsApartOnEveryScreen) {
    ASSERT_TRUE(WaitForState(KivSpace::GameState::Loaded));
    auto* home = KivSpace::UIExtension::GetUIForm(UIFormId::HomeForm);
    ASSERT_NE(home, nullptr);
    for (const Vec2 size : kScreens) {
        Screen(size);
        // The settings corner is a reserved place computed from the safe area, not a child of the
        // form. Listing it with the others keeps them out of it.
        ExpectClearAndOnScreen({{"Gold", RectOf(*home, "Gold")},
                                {"LevelLable", RectOf(*home, "LevelLable")},
                                {"settings corner", SettingsCorner(*home)},
                                {"CommonBtn", RectOf(*home, "CommonBtn")}},
                               size, "home " + Name(size));
    }
    game().StartGame();
    Frames(2);
    auto* play = KivSpace::UIExtension::GetUIForm(UIFormId::GameForm);
    ASSERT_NE(play, nullptr);
    for (const Vec2 size : kScreens) {
        Screen(size);
        ExpectClearAndOnScreen({{"Gold", RectOf(*play, "Gold")},
                                {"LevelLable", RectOf(*play, "LevelLable")},
                                {"settings corner", SettingsCorner(*play)},
                                {"Joystick", RectOf(*play, "Joystick")}},
                               size, "game " + Name(size));
    }
    // The N key ends the level as won, which brings up the success form two frames later.
    Press(engine::Key::N);
    Frames(2);
    auto* won = KivSpace::UIExtension::GetUIForm(UIFormId::SuccessForm);
    ASSERT_NE(won, nullptr);
    for (const Vec2 size : kScreens) {
        Screen(size);
        ExpectClearAndOnScreen({{"Title", RectOf(*won, "Title")}, {"SuccessBtn", RectOf(*won, "SuccessBtn")}},
                               size, "success " + Name(size));
    }
}

}  // namespace
