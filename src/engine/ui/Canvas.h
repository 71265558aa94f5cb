// A screen-space overlay canvas: the root of a tree of UI elements, drawn over the 3D view.
//
// A canvas with no canvas above it is a root canvas: it covers the whole framebuffer (its own
// rect transform's values are ignored) and its canvas scaler, if any, sets the scale factor for
// everything under it. A canvas under another canvas is nested: it is laid out like any element
// and draws in its parent's order unless it overrides sorting, in which case it sorts on its own
// sorting order among all canvases. Higher sorting orders draw later (on top) and are hit first.
// A disabled canvas hides its whole tree.
//
// File fields: "sortingOrder" (int, 0), "overrideSorting" (bool, false).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>

namespace engine {

class Canvas final : public Component {
public:
    Canvas() { SetTickMask(kTickNone); }
    void Read(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool on) { m_overrideSorting = on; }

    bool IsRootCanvas() const;
    // This canvas when it is a root, else the root canvas above it.
    const Canvas* RootCanvas() const;
    // Framebuffer pixels per canvas unit. A root canvas's is set by its scaler (1 without one);
    // a nested canvas answers its root's.
    float ScaleFactor() const;
    void SetScaleFactor(float factor) { m_scaleFactor = factor; }

    // A root canvas's frame on a screen of this size, after its scaler has set the scale factor.
    RectFrame RootFrame(Vec2 screenSize);

    // Order of first registration with the UI system; breaks ties between equal sorting orders.
    uint64_t Serial() const { return m_serial; }

private:
    friend class UISystem;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    float m_scaleFactor = 1.0f;
    uint64_t m_serial = 0;
};

}  // namespace engine
