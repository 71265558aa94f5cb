// A headless engine with the UI system on a 1000 x 800 screen, and helpers to build UI trees.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>

namespace ui_test {

class UIFixture : public ::testing::Test {
protected:
    UIFixture() { ui.SetScreenSize({1000.0f, 800.0f}); }
    ~UIFixture() override { engine.Shutdown(); }

    engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
        engine::GameObject& o = engine.CreateObject(name);
        o.AddComponent<engine::RectTransform>();
        o.AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
        if (raycaster) o.AddComponent<engine::GraphicRaycaster>();
        return o;
    }
    // A child anchored at the parent's lower-left corner: `min` is its lower-left corner in the
    // parent's units, `size` its size.
    engine::GameObject& MakeRect(engine::GameObject& parent, const std::string& name, engine::Vec2 min,
                                 engine::Vec2 size) {
        engine::GameObject& o = engine.CreateObject(name, &parent);
        auto* rt = o.AddComponent<engine::RectTransform>();
        rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rt->SetPivot({0.0f, 0.0f});
        rt->SetAnchoredPosition(min);
        rt->SetSizeDelta(size);
        return o;
    }
    engine::Image& MakeImage(engine::GameObject& parent, const std::string& name, engine::Vec2 min,
                             engine::Vec2 size) {
        return *MakeRect(parent, name, min, size).AddComponent<engine::Image>();
    }

    engine::Engine engine;
    engine::UISystem ui{engine};
};

}  // namespace ui_test
