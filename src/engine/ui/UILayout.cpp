#include "engine/ui/UILayout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
UIRect Intersect(const UIRect& a, const UIRect& b) {
    UIRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    r.max = glm::max(r.max, r.min);
    return r;
}
}  // namespace

void UILayout::Build(std::span<Canvas* const> canvases, Vec2 screenSize) {
    m_batches.clear();
    m_scratch.clear();
    m_elements.clear();
    for (Canvas* canvas : canvases) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        m_batches.push_back(Batch{&canvas->GetGameObject(), canvas, canvas->SortingOrder(), State{}});
    }
    // Nested canvases that sort on their own are appended while their parents are walked, so the
    // loop runs over a growing list (by index: push_back may move it).
    for (size_t i = 0; i < m_batches.size(); ++i) {
        const size_t first = m_scratch.size();
        const State inherited = m_batches[i].inherited;
        Visit(*m_batches[i].root, inherited, m_batches[i].canvas, true, screenSize);
        m_batches[i].first = first;
        m_batches[i].count = m_scratch.size() - first;
    }

    m_order.resize(m_batches.size());
    for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = static_cast<uint32_t>(i);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](uint32_t a, uint32_t b) { return m_batches[a].order < m_batches[b].order; });
    m_elements.reserve(m_scratch.size());
    for (const uint32_t index : m_order) {
        const Batch& b = m_batches[index];
        m_elements.insert(m_elements.end(), m_scratch.begin() + static_cast<std::ptrdiff_t>(b.first),
                          m_scratch.begin() + static_cast<std::ptrdiff_t>(b.first + b.count));
    }
}

void UILayout::Visit(GameObject& object, const State& parent, const Canvas* canvas, bool batchRoot,
                     Vec2 screenSize) {
    if (!object.ActiveInHierarchy()) return;

    RectTransform* rect = nullptr;
    Canvas* ownCanvas = nullptr;
    CanvasGroup* group = nullptr;
    bool raycaster = false;
    bool mask = false;
    for (const auto& c : object.Components()) {
        Component* component = c.get();
        if (!component->Enabled() || !component->IsAlive()) continue;
        if (auto* r = dynamic_cast<RectTransform*>(component)) {
            rect = r;
        } else if (auto* cv = dynamic_cast<Canvas*>(component)) {
            ownCanvas = cv;
        } else if (auto* g = dynamic_cast<CanvasGroup*>(component)) {
            group = g;
        } else if (dynamic_cast<GraphicRaycaster*>(component)) {
            raycaster = true;
        } else if (dynamic_cast<RectMask*>(component)) {
            mask = true;
        }
    }
    // A disabled canvas hides its tree.
    if (!ownCanvas && object.GetComponent<Canvas>()) return;
    if (ownCanvas && !batchRoot && ownCanvas->OverrideSorting()) {
        m_batches.push_back(Batch{&object, ownCanvas, ownCanvas->SortingOrder(), parent});
        return;
    }

    State state = parent;
    if (ownCanvas && batchRoot && ownCanvas->IsRootCanvas()) {
        state.frame = ownCanvas->RootFrame(screenSize);
    } else if (rect) {
        state.frame = parent.frame.Child(*rect);
    }
    if (ownCanvas) canvas = ownCanvas->OverrideSorting() || ownCanvas->IsRootCanvas() ? ownCanvas : canvas;
    if (group) {
        if (group->IgnoreParentGroups()) {
            state.alpha = group->Alpha();
            state.interactable = group->Interactable();
            state.blocks = group->BlocksRaycasts();
        } else {
            state.alpha *= group->Alpha();
            state.interactable = state.interactable && group->Interactable();
            state.blocks = state.blocks && group->BlocksRaycasts();
        }
    }
    state.raycaster = state.raycaster || raycaster;

    const UIRect screenRect = state.frame.ScreenRect();
    const float pixelScale = std::min(std::abs(state.frame.scale.x), std::abs(state.frame.scale.y));
    for (const auto& c : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->Enabled() || !graphic->IsAlive()) continue;
        UIElement& e = m_scratch.emplace_back();
        e.graphic = graphic;
        e.object = &object;
        e.canvas = canvas;
        e.rect = screenRect;
        e.alpha = state.alpha;
        e.pixelScale = pixelScale;
        e.hasClip = state.hasClip;
        e.clip = state.clip;
        e.raycastable = graphic->RaycastTarget() && state.blocks && state.raycaster;
        e.interactable = state.interactable;
    }
    if (mask) {
        state.clip = state.hasClip ? Intersect(state.clip, screenRect) : screenRect;
        state.hasClip = true;
    }

    for (const auto& child : object.Children()) Visit(*child, state, canvas, false, screenSize);
}

const UIElement* UILayout::HitTest(Vec2 point) const {
    for (size_t i = m_elements.size(); i-- > 0;) {
        const UIElement& e = m_elements[i];
        if (!e.raycastable || !e.rect.Contains(point)) continue;
        if (e.hasClip && !e.clip.Contains(point)) continue;
        return &e;
    }
    return nullptr;
}

}  // namespace engine
