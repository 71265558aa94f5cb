// The canvas UI: laying out and listing a form-sized tree, and hit testing it, every frame.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

namespace {

// `panels` panels of an image, a label and a nested icon each, under one canvas: about what the
// HUD's badges plus the open forms put on screen.
void BuildTree(engine::Engine& engine, int panels) {
    // The raycaster belongs to the canvas for the sake of BM_UIPointerMove, and the group's alpha
    // of 0.9 gives the whole tree a fade to take into account.
    engine::GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::GraphicRaycaster>();
    canvas.AddComponent<engine::CanvasGroup>()->SetAlpha(0.9f);
    for (int i = 0; i < panels; ++i) {
        engine::GameObject& panel = engine.CreateObject("Panel", &canvas);
        auto* rt = panel.AddComponent<engine::RectTransform>();
        // Ten columns 40 apart and rows 30 apart: panel 23 is at x -80 and y 60. At 36 by 26 a
        // panel leaves a gap of 4 to its neighbours, so no two overlap.
        rt->SetAnchoredPosition(
            {static_cast<float>(i % 10) * 40.0f - 200.0f, static_cast<float>(i / 10) * 30.0f});
        rt->SetSizeDelta({36, 26});
        panel.AddComponent<engine::Image>();
        engine::GameObject& text = engine.CreateObject("Text", &panel);
        text.AddComponent<engine::RectTransform>()->Stretch();
        text.AddComponent<engine::Label>()->SetText("12");
        engine::GameObject& icon = engine.CreateObject("Icon", &panel);
        icon.AddComponent<engine::RectTransform>()->SetSizeDelta({8, 8});
        icon.AddComponent<engine::Image>()->SetFillMethod(engine::UIFillMethod::Radial360);
    }
}

void BM_UIBuildDrawList(benchmark::State& state) {
    engine::Engine engine;
    engine::UISystem ui(engine);
    ui.SetScreenSize({1080, 1920});
    BuildTree(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Nothing in the tree changes between iterations, so this measures building the list for a
        // screen at rest.
        ui.BuildDrawList();
        benchmark::DoNotOptimize(ui.DrawList().Items().data());
    }
    // The item count is read after the last build and holds for every iteration, since the tree
    // stays the same. The rate is thus in draw list entries, not panels.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ui.DrawList().Items().size()));
}
BENCHMARK(BM_UIBuildDrawList)->Arg(20)->Arg(100);

void BM_UIPointerMove(benchmark::State& state) {
    engine::Engine engine;
    engine::UISystem ui(engine);
    ui.SetScreenSize({1080, 1920});
    BuildTree(engine, static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        // The pointer moves 7 to the right each time and returns to 0 after reaching 1001, which
        // keeps it inside the width of 1080. No two moves in a row have the same position.
        x = x > 1000.0f ? 0.0f : x + 7.0f;
        ui.Events().PointerMove({x, 980.0f});
    }
}
BENCHMARK(BM_UIPointerMove)->Arg(20)->Arg(100);

}  // namespace
