/*
 * Flattens the canvas trees into one back-to-front list of elements and answers pointer hits from
 * it. Build starts one batch per active root canvas; Visit walks a batch's tree, handing frame,
 * alpha, pointer rules and clip down by value, and queues nested canvases that override sorting as
 * further batches. The sorted batches then have their runs of m_scratch copied into m_elements,
 * which HitTest scans from the end. Elements hold raw pointers, so the list must be rebuilt once a
 * graphic, object or canvas in it is destroyed.
 */
#include "engine/ui/UILayout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace engine {

namespace {
UIRect Intersect(const UIRect& a, const UIRect& b) {
    UIRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    // Rectangles that do not overlap give a zero-size result, not an inverted one: x ranges 0..10
    // and 20..30 yield min 20 and max 10, and max is raised to 20.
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
        // A nested batch is only queued during this walk and visited later, so this batch's
        // elements form one unbroken run in m_scratch.
        const size_t first = m_scratch.size();
        // Copied, because Visit may append to m_batches and move the state a reference would point
        // to.
        const State inherited = m_batches[i].inherited;
        Visit(*m_batches[i].root, inherited, m_batches[i].canvas, true, screenSize);
        m_batches[i].first = first;
        m_batches[i].count = m_scratch.size() - first;
    }

    m_order.resize(m_batches.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = static_cast<uint32_t>(i);
    // Ties keep their order by index: a stable sort, without the buffer std::stable_sort takes
    // from the heap every frame.
    std::sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
        // Lower orders come first and so lie further back: orders 5, 0, 5 give the index sequence
        // 1, 0, 2.
        return m_batches[a].order != m_batches[b].order ? m_batches[a].order < m_batches[b].order : a < b;
    });
    m_elements.reserve(m_scratch.size());
    for (const uint32_t index : m_order) {
        const Batch& b = m_batches[index];
        m_elements.insert(m_elements.end(), m_scratch.begin() + static_cast<std::ptrdiff_t>(b.first),
                          m_scratch.begin() + static_cast<std::ptrdiff_t>(b.first + b.count));
    }
}

// Emits the object's own graphics before recursing, which puts a parent behind its children.
// `batchRoot` is true only when called from Build; it keeps an override-sorting canvas from
// queueing itself again when its own batch is walked.
void UILayout::Visit(GameObject& object, const State& parent, const Canvas* canvas, bool batchRoot,
                     Vec2 screenSize) {
    if (!object.ActiveInHierarchy()) return;

    // One look at each component, by exact type where it can be: this runs for every UI object
    // twice a frame, and a dynamic_cast per type per component was most of its cost.
    RectTransform* rect = nullptr;
    Canvas* ownCanvas = nullptr;
    CanvasGroup* group = nullptr;
    bool raycaster = false;
    bool mask = false;
    bool disabledCanvas = false;
    bool hasGraphic = false;
    for (const auto& c : object.Components()) {
        Component* component = c.get();
        if (!component->IsAlive()) continue;
        const std::type_info& type = typeid(*component);
        if (type == typeid(Canvas)) {
            if (component->Enabled()) {
                ownCanvas = static_cast<Canvas*>(component);
            } else {
                // Noted before the general enabled check below, which would otherwise skip the
                // component and leave the tree visible.
                disabledCanvas = true;
            }
            continue;
        }
        if (!component->Enabled()) continue;
        if (type == typeid(RectTransform)) {
            rect = static_cast<RectTransform*>(component);
        } else if (type == typeid(Image) || type == typeid(Label)) {
            hasGraphic = true;
        } else if (type == typeid(CanvasGroup)) {
            group = static_cast<CanvasGroup*>(component);
        } else if (type == typeid(GraphicRaycaster)) {
            raycaster = true;
        } else if (type == typeid(RectMask)) {
            mask = true;
        } else if (dynamic_cast<Graphic*>(component)) {
            hasGraphic = true;  // a graphic of another layer's making
        }
    }
    // A disabled canvas hides its tree.
    if (disabledCanvas && !ownCanvas) return;
    if (ownCanvas && !batchRoot && ownCanvas->OverrideSorting()) {
        // Stores the parent's state, without this object's rect, groups or mask: the later visit
        // as batch root applies those, so a group's alpha is not multiplied in twice.
        m_batches.push_back(Batch{&object, ownCanvas, ownCanvas->SortingOrder(), parent});
        return;
    }

    State state = parent;
    // Only a batch root can be a root canvas: a canvas met deeper down has a canvas above it.
    const bool rootCanvas = ownCanvas && batchRoot && ownCanvas->IsRootCanvas();
    if (rootCanvas) {
        state.frame = ownCanvas->RootFrame(screenSize);
    } else if (rect) {
        state.frame = parent.frame.Child(*rect);
    }
    // A nested canvas that does not override sorting leaves `canvas` alone, so its elements name
    // the canvas of the batch they draw in.
    if (ownCanvas && batchRoot) canvas = ownCanvas;
    if (group) {
        if (group->IgnoreParentGroups()) {
            state.alpha = group->Alpha();
            state.interactable = group->Interactable();
            state.blocks = group->BlocksRaycasts();
        } else {
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. The two flags can only be
            // switched off on the way down, unless a group ignores its parents.
            state.alpha *= group->Alpha();
            state.interactable = state.interactable && group->Interactable();
            state.blocks = state.blocks && group->BlocksRaycasts();
        }
    }
    state.raycaster = state.raycaster || raycaster;

    const UIRect screenRect = state.frame.ScreenRect();
    // One factor for both axes, the smaller magnitude: a scale of (2, -1.5) gives 1.5.
    const float pixelScale = std::min(std::abs(state.frame.scale.x), std::abs(state.frame.scale.y));
    for (size_t i = 0; hasGraphic && i < object.Components().size(); ++i) {
        Component* component = object.Components()[i].get();
        const std::type_info& type = typeid(*component);
        Graphic* graphic = nullptr;
        if (type == typeid(Image)) {
            graphic = static_cast<Image*>(component);
        } else if (type == typeid(Label)) {
            graphic = static_cast<Label*>(component);
        } else if (type != typeid(RectTransform) && type != typeid(Canvas) && type != typeid(CanvasGroup)) {
            graphic = dynamic_cast<Graphic*>(component);
        }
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
        // Applied after the object's own graphics were added, so a mask clips its descendants but
        // not itself. Nested masks can only shrink the clip.
        state.clip = state.hasClip ? Intersect(state.clip, screenRect) : screenRect;
        state.hasClip = true;
    }

    for (const auto& child : object.Children())
        Visit(*child, state, canvas, false, screenSize);
}

const UIElement* UILayout::HitTest(Vec2 point) const {
    // The decrement sits in the condition because the index is unsigned; an empty list ends the
    // loop at once.
    for (size_t i = m_elements.size(); i-- > 0;) {
        const UIElement& e = m_elements[i];
        if (!e.raycastable || !e.rect.Contains(point)) continue;
        if (e.hasClip && !e.clip.Contains(point)) continue;
        // Points into m_elements, so it is valid only until the next Build.
        return &e;
    }
    return nullptr;
}

}  // namespace engine
