/*
 * Checks the path from a UI tree to what is drawn: rects computed from anchors, pivots and scale,
 * the canvas scale factor for different screens, and the resulting list of quads and texts. Rects
 * are read straight after the setters, with no layout call between. The draw list is different: it
 * shows a change only after the next BuildDrawList, so tests that alter the tree build it again.
 * Text measuring is tested by itself at the end.
 */
#include "UITestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMeasure.h"

#include <cmath>
#include <string>
#include <vector>

using engine::UIRect;
using engine::Vec2;

namespace {

// Compares in screen pixels with y pointing up, so max is the top right corner. A failure is
// reported inside this helper, which is why table tests add a SCOPED_TRACE naming the case.
void ExpectRect(const UIRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

class RectLayout : public ui_test::UIFixture {};

}  // namespace

// The size is the anchor span plus sizeDelta, and the pivot point lies at the anchor point plus
// anchoredPosition. In the third case the width is 1000 - 100 = 900 around x = 500, giving 50 to
// 950, and the top edge is 800 - 10 = 790 because the pivot is at the top.
TEST_F(RectLayout, AnchorsPivotAndOffsetsPlaceTheRect) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec2 min, max;
    };
    const Case cases[] = {
        {"pinned to the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {460, 395},
         {560, 445}},
        {"pinned to the top right by its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {40, 30},
         {955, 765},
         {995, 795}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-100, 60}, {50, 730}, {950, 790}},
        {"stretched over the whole parent",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {0, 0},
         {1000, 800}},
    };
    engine::GameObject& canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rects of earlier cases stay on the canvas. Siblings do not affect each other's
        // layout, so no clean-up is needed.
        auto* rt = engine.CreateObject(c.what, &canvas).AddComponent<engine::RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        ExpectRect(rt->ScreenRect(), c.min, c.max);
    }
}

TEST_F(RectLayout, EdgeOffsetsOfAStretchedRectAreMarginsFromTheParent) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    auto* rt = engine.CreateObject("Panel", &canvas).AddComponent<engine::RectTransform>();
    rt->SetPivot({0.2f, 0.7f});  // the margins must not depend on the pivot
    rt->Stretch();
    rt->SetOffsetMin({10, 20});
    // The upper margins are negative since they are measured from the parent's top right corner:
    // 1000 - 30 = 970 and 800 - 40 = 760.
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->ScreenRect(), {10, 20}, {970, 760});
    EXPECT_NEAR(rt->OffsetMin().x, 10.0f, 1e-4f);
    EXPECT_NEAR(rt->OffsetMax().y, -40.0f, 1e-4f);
}

TEST_F(RectLayout, TransformScaleScalesTheRectAndItsChildrenAboutThePivot) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    engine::GameObject& panel = engine.CreateObject("Panel", &canvas);
    auto* prt = panel.AddComponent<engine::RectTransform>();
    prt->SetSizeDelta({200, 100});
    // The scale is set on the plain Transform, and the rect has to take it into account. The panel
    // grows to 400 x 200 about its centre (500, 400). The corner child becomes 40 x 20 and stays
    // attached to the panel's scaled corner at (700, 500).
    panel.GetTransform().SetLocalScale({2, 2, 1});
    auto* crt = engine.CreateObject("Corner", &panel).AddComponent<engine::RectTransform>();
    crt->SetAnchors({1, 1}, {1, 1});
    crt->SetPivot({1, 1});
    crt->SetSizeDelta({20, 10});
    ExpectRect(prt->ScreenRect(), {300, 300}, {700, 500});
    ExpectRect(crt->ScreenRect(), {660, 480}, {700, 500});
}

// With a match m the factor is widthRatio^(1 - m) * heightRatio^m, a linear blend of the
// logarithms. For 540 x 1920 the ratios are 0.5 and 1, so a match of 0.25 gives 2^(-0.75), about
// 0.595. Expand takes the smaller ratio and Shrink the larger. For 1536 x 2048 these are about
// 1.067 and 1.422, and the Expand row shows that its match of 0 is ignored, as that would pick the
// width.
TEST_F(RectLayout, CanvasScalerMatchesWidthHeightOrALogBlend) {
    struct Case {
        Vec2 screen;
        engine::CanvasScaler::ScreenMatchMode mode;
        float match;
        float factor;
    };
    using Mode = engine::CanvasScaler::ScreenMatchMode;
    // Reference 1080 x 1920.
    const Case cases[] = {
        {{1080, 2340}, Mode::MatchWidthOrHeight, 0.0f, 1.0f},
        {{1080, 2340}, Mode::MatchWidthOrHeight, 1.0f, 1.21875f},
        {{1080, 2340}, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(1.21875f)},
        {{1536, 2048}, Mode::MatchWidthOrHeight, 0.0f, 1536.0f / 1080.0f},
        {{1536, 2048}, Mode::MatchWidthOrHeight, 1.0f, 2048.0f / 1920.0f},
        {{1536, 2048}, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(1536.0f / 1080.0f * 2048.0f / 1920.0f)},
        {{540, 1920}, Mode::MatchWidthOrHeight, 0.25f, std::exp2(0.75f * -1.0f)},
        {{1536, 2048}, Mode::Expand, 0.0f, 2048.0f / 1920.0f},
        {{1536, 2048}, Mode::Shrink, 0.0f, 1536.0f / 1080.0f},
    };
    engine::GameObject& canvas = MakeCanvas("Canvas");
    auto* scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler->SetUIScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    auto* rt = engine.CreateObject("Box", &canvas).AddComponent<engine::RectTransform>();
    rt->SetSizeDelta({100, 100});
    // One scaler and one box serve all the cases, so this also checks that a changed screen, mode
    // or match replaces the earlier factor.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y << " match " << c.match);
        ui.SetScreenSize(c.screen);
        scaler->SetMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        const UIRect r = rt->ScreenRect();
        EXPECT_NEAR(r.Size().x, 100.0f * c.factor, 1e-3f);
        // The box is pinned to the canvas centre, so the factor changes its size but not where its
        // centre lies.
        EXPECT_NEAR(r.Center().x, c.screen.x / 2, 1e-3f);
        EXPECT_NEAR(canvas.GetComponent<engine::Canvas>()->ScaleFactor(), c.factor, 1e-5f);
    }
}

namespace {
// Matches the axis with the smaller screen-to-reference ratio, as a game's own scaler may.
class SmallerRatioScaler : public engine::CanvasScaler {
protected:
    void HandleScaleWithScreenSize(Vec2 screen) override {
        const Vec2 ref = ReferenceResolution();
        // Has to run before the base call, which computes the factor from the match. In the other
        // order a new screen size would be scaled with the match chosen for the previous one.
        // Equal ratios choose the height, which gives the same factor as the width would.
        SetMatchWidthOrHeight(screen.x / ref.x < screen.y / ref.y ? 0.0f : 1.0f);
        CanvasScaler::HandleScaleWithScreenSize(screen);
    }
};
}  // namespace

TEST_F(RectLayout, ADerivedScalerCanChooseTheMatchBeforeTheBaseScales) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    auto* scaler = canvas.AddComponent<SmallerRatioScaler>();
    scaler->SetUIScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    auto* rt = engine.CreateObject("Box", &canvas).AddComponent<engine::RectTransform>();
    // The width ratio 1 is below the height ratio 1.21875, so the match becomes 0 and the factor
    // 1. At 1536 x 2048 the height ratio is the smaller one, so the match flips to 1.
    ui.SetScreenSize({1080, 2340});
    EXPECT_NEAR(rt->ScreenRect().Size().x, 100.0f, 1e-3f);
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 0.0f);
    ui.SetScreenSize({1536, 2048});
    EXPECT_NEAR(rt->ScreenRect().Size().x, 100.0f * 2048.0f / 1920.0f, 1e-3f);
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
}

// Draw list ------------------------------------------------------------------------------------------

namespace {

class DrawList : public ui_test::UIFixture {
protected:
    // The tag serves as both object name and sprite. The sprite comes out as the quad's texture,
    // which is how QuadOrder and AlphaOf recognise an image in the draw list.
    engine::Image& Tagged(engine::GameObject& parent, const std::string& tag, Vec2 min = {0, 0}) {
        engine::Image& image = MakeImage(parent, tag, min, {50, 50});
        image.SetSprite(tag);
        return image;
    }
    // Items hold the draw order across quads and texts, and each quad item points into Quads() by
    // index. Walking Quads() directly would not test that order. Texts are left out.
    std::vector<std::string> QuadOrder() {
        std::vector<std::string> out;
        const engine::UIDrawList& list = ui.DrawList();
        for (const engine::UIDrawItem& item : list.Items())
            if (item.kind == engine::UIDrawItem::Kind::Quad) out.push_back(list.Quads()[item.index].texture);
        return out;
    }
    float AlphaOf(const std::string& tag) {
        for (const engine::UIQuad& q : ui.DrawList().Quads())
            if (q.texture == tag) return q.colour.w;
        // Records the failure and goes on. The -1 is no valid alpha, so the caller's comparison
        // fails as well.
        ADD_FAILURE() << tag << " not drawn";
        return -1.0f;
    }
};

}  // namespace

TEST_F(DrawList, CanvasesDrawBySortingOrderAndElementsInHierarchyOrder) {
    engine::GameObject& top = MakeCanvas("Top", 5);
    engine::GameObject& bottom = MakeCanvas("Bottom", 1);
    Tagged(top, "top");
    engine::Image& parent = Tagged(bottom, "parent");
    Tagged(parent.GetGameObject(), "child");
    Tagged(bottom, "sibling");
    // A nested canvas that sorts on its own goes above both; one that does not stays inline.
    engine::GameObject& popup = MakeRect(parent.GetGameObject(), "Popup", {0, 0}, {10, 10});
    auto* popupCanvas = popup.AddComponent<engine::Canvas>();
    popupCanvas->SetOverrideSorting(true);
    popupCanvas->SetSortingOrder(10);
    Tagged(popup, "popup");
    engine::GameObject& inlineCanvas = MakeRect(bottom, "Inline", {0, 0}, {10, 10});
    // Without override sorting the 99 has no effect, and "inline" is drawn at its place in the
    // hierarchy of "Bottom".
    inlineCanvas.AddComponent<engine::Canvas>()->SetSortingOrder(99);
    Tagged(inlineCanvas, "inline");
    // Neither inactive objects nor disabled graphics draw.
    Tagged(bottom, "inactive").GetGameObject().SetActive(false);
    Tagged(bottom, "disabled").SetEnabled(false);

    ui.BuildDrawList();
    EXPECT_EQ(QuadOrder(),
              (std::vector<std::string>{"parent", "child", "sibling", "inline", "top", "popup"}));

    // The canvases now sort as popup -1, top 0, bottom 1. The popup is drawn before the canvas it
    // is nested in, so its order is compared with that of root canvases and not just within its
    // parent.
    top.GetComponent<engine::Canvas>()->SetSortingOrder(0);
    popupCanvas->SetSortingOrder(-1);
    ui.BuildDrawList();
    EXPECT_EQ(QuadOrder(),
              (std::vector<std::string>{"popup", "top", "parent", "child", "sibling", "inline"}));
}

TEST_F(DrawList, AlphaMultipliesThroughNestedCanvasGroups) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    engine::GameObject& form = MakeRect(canvas, "Form", {0, 0}, {500, 500});
    form.AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    engine::GameObject& button = MakeRect(form, "Button", {0, 0}, {100, 100});
    button.AddComponent<engine::CanvasGroup>()->SetAlpha(0.6f);
    engine::Image& icon = Tagged(button, "icon");
    icon.SetColour({1, 1, 1, 0.5f});
    Tagged(form, "backdrop");
    engine::GameObject& loner = MakeRect(form, "Loner", {0, 0}, {10, 10});
    auto* lonerGroup = loner.AddComponent<engine::CanvasGroup>();
    lonerGroup->SetAlpha(0.9f);
    lonerGroup->SetIgnoreParentGroups(true);
    Tagged(loner, "loner");
    // A nested canvas sorting on its own still fades with the groups above it.
    engine::GameObject& overlay = MakeRect(button, "Overlay", {0, 0}, {10, 10});
    overlay.AddComponent<engine::Canvas>()->SetOverrideSorting(true);
    Tagged(overlay, "overlay");

    ui.BuildDrawList();
    // The image's own alpha is a factor too: 0.5 from the form, 0.6 from the button and 0.5 from
    // the colour give 0.15. The loner drops the form's 0.5 and keeps its own 0.9.
    EXPECT_NEAR(AlphaOf("icon"), 0.5f * 0.6f * 0.5f, 1e-6f);
    EXPECT_NEAR(AlphaOf("backdrop"), 0.5f, 1e-6f);
    EXPECT_NEAR(AlphaOf("loner"), 0.9f, 1e-6f);
    EXPECT_NEAR(AlphaOf("overlay"), 0.3f, 1e-6f);

    // A group faded out draws nothing under it.
    form.GetComponent<engine::CanvasGroup>()->SetAlpha(0.0f);
    ui.BuildDrawList();
    // The loner ignores its parent groups and survives, so a group with alpha 0 cannot simply have
    // its whole subtree skipped.
    EXPECT_EQ(QuadOrder(), (std::vector<std::string>{"loner"}));
}

TEST_F(DrawList, AFormFileIsReadIntoTheDrawList) {
    // The factory has to know the component types before a prefab that names them is instantiated.
    engine::RegisterUIComponents(engine.Factory());
    // The fields use several notations on purpose to cover the readers: colours as a hex string or
    // an array, spelled "colour" on the image and "color" on the label, and anchors as one
    // "anchor" pair or as "stretch".
    const char* kForm = R"({
      "name": "HomeForm",
      "components": [
        { "type": "RectTransform" },
        { "type": "Canvas", "sortingOrder": 3 },
        { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [500, 400],
          "matchWidthOrHeight": 0 },
        { "type": "CanvasGroup", "alpha": 0.5 },
        { "type": "GraphicRaycaster" }
      ],
      "children": [
        { "name": "Bar", "components": [
            { "type": "RectTransform", "anchor": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -10],
              "sizeDelta": [200, 20] },
            { "type": "Image", "colour": "#FF000080", "sprite": "bar", "shape": "Rounded", "cornerRadius": 5,
              "fillMethod": "Horizontal", "fillAmount": 0.25 } ] },
        { "name": "Title", "components": [
            { "type": "RectTransform", "stretch": true, "offsetMin": [0, 300] },
            { "type": "Label", "text": "Level 3", "fontSize": 30, "color": [0, 1, 0, 1], "hAlign": "Left",
              "vAlign": "Top", "bold": true } ] },
        { "name": "Start", "components": [
            { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button", "pressedColour": "#808080" } ] }
      ]
    })";
    auto prefab = engine::Prefab::Parse(kForm, "HomeForm.prefab");
    ASSERT_TRUE(prefab);
    ASSERT_TRUE(engine.Instantiate(*prefab));
    ui.BuildDrawList();  // screen 1000 x 800 on a 500 x 400 reference: factor 2

    const engine::UIDrawList& list = ui.DrawList();
    // ASSERT, as the elements are indexed below. Two images and one label make three items.
    ASSERT_EQ(list.Items().size(), 3u);
    ASSERT_EQ(list.Quads().size(), 2u);
    const engine::UIQuad& bar = list.Quads()[0];
    // The bar hangs from the top left corner: 10 units in and down are 20 pixels, and 200 x 20
    // units are 400 x 40 pixels. The fill amount is handed on as a value and does not shorten the
    // rect.
    ExpectRect(bar.rect, {20, 740}, {420, 780});
    // The hex alpha 80 is 128 of 255, halved by the form's canvas group.
    EXPECT_NEAR(bar.colour.w, 128.0f / 255.0f * 0.5f, 1e-4f);
    EXPECT_EQ(bar.texture, "bar");
    EXPECT_EQ(bar.shape, engine::UIShape::Rounded);
    // Lengths inside a graphic follow the canvas factor of 2 as well, here the corner radius and
    // below the font size, 30 to 60.
    EXPECT_FLOAT_EQ(bar.cornerRadius, 10.0f);
    EXPECT_EQ(bar.fillMethod, engine::UIFillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.25f);

    ASSERT_EQ(list.Texts().size(), 1u);
    const engine::UIText& title = list.Texts()[0];
    EXPECT_EQ(title.text, "Level 3");
    ExpectRect(title.rect, {0, 600}, {1000, 800});
    EXPECT_FLOAT_EQ(title.fontSize, 60.0f);
    EXPECT_EQ(title.colour, engine::Vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(title.hAlign, engine::UIHAlign::Left);
    EXPECT_EQ(title.vAlign, engine::UIVAlign::Top);
    EXPECT_TRUE(title.bold);
    ExpectRect(list.Quads()[1].rect, {400, 300}, {600, 500});  // default 100 x 100 at the centre
}

TEST_F(DrawList, ABadFieldIsReportedWithItsFileAndTheDefaultKept) {
    engine::RegisterUIComponents(engine.Factory());
    // Has to exist before the prefab is parsed, so that errors from both parsing and instantiating
    // are caught.
    engine::LogCapture capture;
    auto prefab = engine::Prefab::Parse(R"({ "name": "Canvas", "components": [ { "type": "RectTransform" },
        { "type": "Canvas" }, { "type": "Image", "shape": "Hexagon", "fillAmount": "full" } ] })",
                                        "Broken.prefab");
    ASSERT_TRUE(prefab);
    // Bad field values do not stop the object from being created. They are logged as errors, and
    // the two fields keep their defaults, which are checked at the end.
    engine::GameObject* object = engine.Instantiate(*prefab);
    ASSERT_TRUE(object);
    EXPECT_TRUE(capture.Contains("Broken.prefab", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("unknown value 'Hexagon'", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("'fillAmount'", spdlog::level::err));
    const auto* image = object->GetComponent<engine::Image>();
    EXPECT_EQ(image->Shape(), engine::UIShape::Plain);
    EXPECT_EQ(image->FillAmount(), 1.0f);
}

TEST_F(DrawList, ASteadyFrameReusesTheListsStorage) {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 20; ++i)
        Tagged(canvas, "image" + std::to_string(i));
    auto* label = MakeRect(canvas, "Label", {0, 0}, {10, 10}).AddComponent<engine::Label>();
    // A short string would be stored inside the text entry itself, and its address would then say
    // nothing about whether the heap buffer was reused.
    label->SetText("a label long enough to live on the heap, not in the small buffer");
    ui.BuildDrawList();
    const engine::UIQuad* quads = ui.DrawList().Quads().data();
    const char* text = ui.DrawList().Texts()[0].text.data();
    ui.BuildDrawList();
    // Equal addresses mean that the second build wrote into the storage of the first, for the quad
    // array and also for the label's characters.
    EXPECT_EQ(ui.DrawList().Quads().data(), quads);
    EXPECT_EQ(ui.DrawList().Texts()[0].text.data(), text);
    // Guards against a build that appends to the old list, which would give 40.
    EXPECT_EQ(ui.DrawList().Quads().size(), 20u);
}

TEST(MeasureText, WidthGrowsWithTheTextAndLinesStack) {
    const Vec2 one = engine::MeasureText("Level 1", 20.0f);
    const Vec2 longer = engine::MeasureText("Level 1000", 20.0f);
    const Vec2 twoLines = engine::MeasureText("Level 1\nGold", 20.0f);
    EXPECT_GT(one.x, 0.0f);
    EXPECT_GT(longer.x, one.x);
    // Width is proportional to the font size, so twice the size gives twice the width.
    EXPECT_NEAR(engine::MeasureText("Level 1", 40.0f).x, 2.0f * one.x, 1e-3f);
    EXPECT_FLOAT_EQ(twoLines.x, one.x);  // the widest line
    EXPECT_GT(twoLines.y, one.y);
    // Empty text has no height either, not even that of one line.
    EXPECT_EQ(engine::MeasureText("", 20.0f), Vec2(0.0f));
}
