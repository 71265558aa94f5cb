// Alpha and input switches for a whole subtree of UI elements. Alphas multiply down nested
// groups (unless a group ignores its parents); interactable and blocksRaycasts hold only when
// every group above agrees.
//   blocksRaycasts false: the subtree's elements are invisible to the pointer (hits pass through
//                         to whatever is below).
//   interactable false:   the subtree still stops the pointer (nothing below is hit) but none of
//                         its objects receive pointer events.
// Its alpha can be faded by the tween system (ITweenAlpha).
//
// File fields: "alpha" (0..1, 1), "interactable" (true), "blocksRaycasts" (true),
// "ignoreParentGroups" (false).
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/ITweenAlpha.h"

namespace engine {

class CanvasGroup final : public Component, public ITweenAlpha {
public:
    CanvasGroup() { SetTickMask(kTickNone); }
    void Read(const Fields& fields) override;

    float Alpha() const override { return m_alpha; }
    void SetAlpha(float alpha) override { m_alpha = math::Clamp01(alpha); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { m_ignoreParentGroups = on; }

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine
