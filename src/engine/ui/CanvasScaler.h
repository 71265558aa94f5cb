// Sets the scale factor of the root canvas on its object from the screen size.
//
//   ConstantPixelSize:   scale factor = "scaleFactor" (1 canvas unit = that many pixels)
//   ScaleWithScreenSize: the layout is made for "referenceResolution"; with
//     MatchWidthOrHeight the factor blends the width ratio and the height ratio in log space,
//       factor = 2 ^ lerp(log2(screen.w / ref.w), log2(screen.h / ref.h), matchWidthOrHeight)
//     so 0 matches the width, 1 the height and 0.5 gives their geometric mean;
//     Expand takes the smaller ratio (the whole reference layout stays on screen) and Shrink the
//     larger (the reference layout fills the screen).
//
// File fields: "uiScaleMode" ("ConstantPixelSize" | "ScaleWithScreenSize", default constant),
// "scaleFactor" (1), "referenceResolution" [w, h] (800, 600), "screenMatchMode"
// ("MatchWidthOrHeight" | "Expand" | "Shrink"), "matchWidthOrHeight" (0..1, default 0).
//
// Derived scalers may override HandleScaleWithScreenSize to adjust the match before calling the
// base version.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    CanvasScaler() { SetTickMask(kTickNone); }
    void Read(const Fields& fields) override;

    ScaleMode UIScaleMode() const { return m_mode; }
    void SetUIScaleMode(ScaleMode mode) { m_mode = mode; }
    float ScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float factor) { m_scaleFactor = factor; }
    Vec2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vec2 resolution) { m_referenceResolution = resolution; }
    ScreenMatchMode MatchMode() const { return m_matchMode; }
    void SetMatchMode(ScreenMatchMode mode) { m_matchMode = mode; }
    float MatchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float match) { m_match = math::Clamp01(match); }

    // Sets the scale factor of the canvas on this object for a screen of this size (the UI
    // system calls it before every layout). Does nothing without a canvas.
    void Handle(Vec2 screenSize);
    // The factor the scale-with-screen-size mode gives with the current settings.
    float ScreenSizeFactor(Vec2 screenSize) const;

protected:
    virtual void HandleConstantPixelSize();
    virtual void HandleScaleWithScreenSize(Vec2 screenSize);
    void SetCanvasScaleFactor(float factor);

private:
    ScaleMode m_mode = ScaleMode::ConstantPixelSize;
    float m_scaleFactor = 1.0f;
    Vec2 m_referenceResolution{800.0f, 600.0f};
    ScreenMatchMode m_matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_match = 0.0f;
};

}  // namespace engine
