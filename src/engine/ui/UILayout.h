// One pass over every canvas: where each graphic lies on the screen, with which alpha, clip and
// pointer rules, in draw order (back to front). The draw list is made from it and the pointer is
// hit-tested against it, so what is hit is what is drawn.
//
// Order: root canvases and override-sorting nested canvases sort by sorting order (ties: root
// canvases in the order they first registered, then nested ones in the order they are met); within one
// canvas, elements follow the hierarchy depth first, a parent before its children, earlier
// siblings before later ones, and an object's graphics in component order.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;

struct UIElement {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;  // the canvas whose order it draws in
    UIRect rect;                     // framebuffer pixels
    float alpha = 1.0f;              // product of the canvas groups above
    float pixelScale = 1.0f;         // pixels per canvas unit
    bool hasClip = false;
    UIRect clip;
    bool raycastable = false;  // raycast target, groups block, a raycaster covers it
    bool interactable = true;  // every group above is interactable
};

class UILayout {
public:
    // Lays out the trees of the given root canvases (disabled, inactive and nested ones are
    // skipped) for a screen of this size. Keeps its storage between calls.
    void Build(std::span<Canvas* const> canvases, Vec2 screenSize);

    std::span<const UIElement> Elements() const { return m_elements; }
    // The top-most raycastable element under the point; null when none. A hit that is not
    // interactable is still returned: it hides what is below.
    const UIElement* HitTest(Vec2 point) const;

private:
    struct State {
        RectFrame frame;
        float alpha = 1.0f;
        bool blocks = true;
        bool interactable = true;
        bool raycaster = false;
        bool hasClip = false;
        UIRect clip;
    };
    struct Batch {
        GameObject* root;
        const Canvas* canvas;
        int order;
        State inherited;
        size_t first = 0;  // its elements in m_scratch
        size_t count = 0;
    };

    void Visit(GameObject& object, const State& parent, const Canvas* canvas, bool batchRoot,
               Vec2 screenSize);

    std::vector<Batch> m_batches;
    std::vector<uint32_t> m_order;
    std::vector<UIElement> m_scratch;
    std::vector<UIElement> m_elements;
};

}  // namespace engine
