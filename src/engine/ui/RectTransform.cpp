/*
 * Places UI elements by walking up the hierarchy. Frame asks FrameOf for the parent's frame,
 * FrameOf calls Frame on the nearest ancestor with a rect, and the recursion ends at a root canvas
 * or the bare screen. Element frames are worked out afresh on each call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace engine {

bool RectFrame::ToLocal(Vec2 screen, Vec2& local) const {
    // A scale near zero has no inverse; local is then left untouched.
    if (std::abs(scale.x) < 1e-12f || std::abs(scale.y) < 1e-12f) return false;
    local = (screen - origin) / scale;
    return true;
}

UIRect RectFrame::ScreenRect() const {
    // A negative size counts as zero. The min and max below keep the corners ordered when a
    // negative scale mirrors the rect.
    const Vec2 s = glm::max(size, Vec2(0.0f));
    const Vec2 a = ToScreen(-pivot * s);
    const Vec2 b = ToScreen((Vec2(1.0f) - pivot) * s);
    return UIRect{glm::min(a, b), glm::max(a, b)};
}

RectFrame RectFrame::Child(const RectTransform& child) const {
    const Vec3& localScale = child.GetTransform().LocalScale();
    RectFrame f;
    // The pivot is placed with the parent's scale alone; the child's own scale then works around
    // it.
    f.origin = ToScreen(child.PivotPointIn(*this));
    f.scale = scale * Vec2(localScale.x, localScale.y);
    f.size = child.SizeIn(*this);
    f.pivot = child.Pivot();
    return f;
}

void RectTransform::Read(const Fields& fields) {
    bool stretch = false;
    // Stretch goes first because it overwrites anchors, position and size, which later fields may
    // refine.
    if (fields.Get("stretch", stretch) && stretch) Stretch();
    Vec2 anchor;
    if (fields.Get("anchor", anchor)) SetAnchors(anchor, anchor);
    fields.Get("anchorMin", m_anchorMin);
    fields.Get("anchorMax", m_anchorMax);
    fields.Get("pivot", m_pivot);
    fields.Get("anchoredPosition", m_anchoredPosition);
    fields.Get("sizeDelta", m_sizeDelta);
    // Edges last: they are relative to the pivot and anchors read above.
    Vec2 offset;
    if (fields.Get("offsetMin", offset)) SetOffsetMin(offset);
    if (fields.Get("offsetMax", offset)) SetOffsetMax(offset);
}

void RectTransform::Stretch() {
    m_anchorMin = Vec2(0.0f);
    m_anchorMax = Vec2(1.0f);
    m_anchoredPosition = Vec2(0.0f);
    m_sizeDelta = Vec2(0.0f);
}

// The opposite edge stays put: with pivot 0.5, a change of 10 cuts the size by 10 and shifts the
// pivot by 5.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 change = v - OffsetMin();
    m_sizeDelta -= change;
    m_anchoredPosition += change * (Vec2(1.0f) - m_pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 change = v - OffsetMax();
    m_sizeDelta += change;
    m_anchoredPosition += change * m_pivot;
}

Vec2 RectTransform::AnchorPointIn(const RectFrame& parent) const {
    const Vec2 parentMin = parent.LocalMin();
    const Vec2 lo = parentMin + parent.size * m_anchorMin;
    const Vec2 hi = parentMin + parent.size * m_anchorMax;
    // In a 200-wide parent, anchors 0.25 and 0.75 give 50 and 150 from its left edge; pivot 0.5
    // picks 100.
    return glm::mix(lo, hi, m_pivot);
}

namespace {
bool IsRootCanvasObject(const GameObject& object, Canvas*& canvas) {
    canvas = object.GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas();
}
}  // namespace

RectFrame RectTransform::Frame() const {
    const GameObject& object = GetGameObject();
    Canvas* canvas = nullptr;
    if (IsRootCanvasObject(object, canvas)) return canvas->RootFrame(UIScreenSize(GetEngine()));
    return FrameOf(object.Parent()).Child(*this);
}

Vec2 RectTransform::LocalPosition() const {
    return PivotPointIn(FrameOf(GetGameObject().Parent()));
}

void RectTransform::SetLocalPosition(Vec2 position) {
    m_anchoredPosition = position - AnchorPointIn(FrameOf(GetGameObject().Parent()));
}

RectFrame FrameOf(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->Parent()) {
        Canvas* canvas = nullptr;
        if (IsRootCanvasObject(*o, canvas)) return canvas->RootFrame(UIScreenSize(o->GetEngine()));
        // Ancestors without a RectTransform are passed over, so their scale has no effect.
        if (const auto* rect = o->GetComponent<RectTransform>()) return rect->Frame();
    }
    // Outside every canvas: the bare screen, one unit a pixel, origin at the bottom left.
    RectFrame screen;
    screen.pivot = Vec2(0.0f);
    screen.scale = Vec2(1.0f);
    screen.size = object ? UIScreenSize(object->GetEngine()) : Vec2(0.0f);
    return screen;
}

}  // namespace engine
