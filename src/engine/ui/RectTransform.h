// The rectangle of a canvas UI element, placed relative to its parent's rectangle.
//
// Anchors (0..1 of the parent's rectangle) fix where the element hangs: equal anchors pin it to a
// point of the parent, spread anchors stretch it with the parent. Sizes and positions are in
// canvas units: reference pixels that the canvas scaler maps to framebuffer pixels.
//   size            = parent size * (anchorMax - anchorMin) + sizeDelta
//   pivot point     = lerp(anchor min point, anchor max point, pivot) + anchoredPosition
//   rect            = the size placed so that `pivot` (0..1 of the rect) sits on the pivot point
// The object's Transform scale (x, y) scales the element and its children about the pivot, so
// scale tweens work on UI; the Transform's position and rotation are not used by the UI.
//
// File fields (all optional): "anchorMin" [x, y] (0.5, 0.5), "anchorMax" [x, y] (0.5, 0.5),
// "anchor" [x, y] (sets both), "pivot" [x, y] (0.5, 0.5), "anchoredPosition" [x, y] (0, 0),
// "sizeDelta" [w, h] (100, 100), "stretch" true (fill the parent: anchors 0..1, no offsets),
// "offsetMin" [left, bottom] and "offsetMax" [right, top] (edges from the anchors; read last).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class GameObject;
class RectTransform;

// Where an element's local space lies on the screen: local (0, 0) is its pivot, and one local unit
// is `scale` framebuffer pixels.
struct RectFrame {
    Vec2 origin{0.0f};  // screen pixels of the pivot
    Vec2 scale{1.0f};   // pixels per local unit (canvas scale factor times Transform scales)
    Vec2 size{0.0f};    // local units
    Vec2 pivot{0.5f};

    Vec2 ToScreen(Vec2 local) const { return origin + local * scale; }
    // The inverse of ToScreen; false (and `local` untouched) when the frame is collapsed.
    bool ToLocal(Vec2 screen, Vec2& local) const;
    // Local rectangle: pivot at 0.
    Vec2 LocalMin() const { return -pivot * size; }
    UIRect ScreenRect() const;
    // The frame of `child` laid out in this one (with the child's Transform scale).
    RectFrame Child(const RectTransform& child) const;
};

class RectTransform final : public Component {
public:
    RectTransform() { SetTickMask(kTickNone); }
    void Read(const Fields& fields) override;

    Vec2 AnchorMin() const { return m_anchorMin; }
    Vec2 AnchorMax() const { return m_anchorMax; }
    Vec2 Pivot() const { return m_pivot; }
    Vec2 AnchoredPosition() const { return m_anchoredPosition; }
    Vec2 SizeDelta() const { return m_sizeDelta; }
    void SetAnchorMin(Vec2 v) { m_anchorMin = v; }
    void SetAnchorMax(Vec2 v) { m_anchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) { m_anchorMin = min, m_anchorMax = max; }
    void SetPivot(Vec2 v) { m_pivot = v; }
    void SetAnchoredPosition(Vec2 v) { m_anchoredPosition = v; }
    void SetSizeDelta(Vec2 v) { m_sizeDelta = v; }
    // Fills the parent: anchors 0..1, anchored position and size delta 0.
    void Stretch();
    // The lower-left and upper-right edges relative to their anchors (canvas units).
    Vec2 OffsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }
    Vec2 OffsetMax() const { return m_anchoredPosition + m_sizeDelta * (Vec2(1.0f) - m_pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Layout, computed now from the canvas down (the UI system lays everything out each frame;
    // these are for code that needs the answer between frames, like the HUD's conversions).
    RectFrame Frame() const;
    UIRect ScreenRect() const { return Frame().ScreenRect(); }
    Vec2 Size() const { return Frame().size; }
    // The pivot's position in the parent's local space (origin at the parent's pivot), which the
    // HUD sets from a converted screen point.
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 position);

    // Layout helpers for a parent of the given frame (used by RectFrame::Child).
    Vec2 SizeIn(const RectFrame& parent) const {
        return parent.size * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    }
    Vec2 AnchorPointIn(const RectFrame& parent) const;  // before anchoredPosition
    Vec2 PivotPointIn(const RectFrame& parent) const { return AnchorPointIn(parent) + m_anchoredPosition; }

private:
    Vec2 m_anchorMin{0.5f};
    Vec2 m_anchorMax{0.5f};
    Vec2 m_pivot{0.5f};
    Vec2 m_anchoredPosition{0.0f};
    Vec2 m_sizeDelta{100.0f};
};

// The frame that children of `object` are laid out in: its own rect transform's, a root canvas's
// screen frame, or (for a plain object) its parent's. An object under no canvas is laid out in
// the bare screen at scale 1.
RectFrame FrameOf(const GameObject* object);

}  // namespace engine
