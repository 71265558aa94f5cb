/*
 * Works out a scale factor, either fixed or from the screen size, and stores it on the canvas of
 * the same object. Handle chooses between two virtual methods by mode, and both end in
 * SetCanvasScaleFactor. ScreenSizeFactor only calculates, so it can be called without changing the
 * canvas.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFieldNames.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::Read(const Fields& fields) {
    ui_detail::GetChoice(fields, "uiScaleMode", m_mode,
                         {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                          {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    if (fields.Get("scaleFactor", m_scaleFactor) && m_scaleFactor <= 0.0f) {
        fields.Error("scaleFactor", "must be greater than 0; using 1");
        m_scaleFactor = 1.0f;
    }
    // ScreenSizeFactor divides by both sides and takes logarithms of the ratios, so neither may be
    // zero or negative. One bad side replaces the pair.
    if (fields.Get("referenceResolution", m_referenceResolution) &&
        (m_referenceResolution.x <= 0.0f || m_referenceResolution.y <= 0.0f)) {
        fields.Error("referenceResolution", "both sides must be greater than 0; using 800 x 600");
        m_referenceResolution = Vec2(800.0f, 600.0f);
    }
    ui_detail::GetChoice(fields, "screenMatchMode", m_matchMode,
                         {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                          {"Expand", ScreenMatchMode::Expand},
                          {"Shrink", ScreenMatchMode::Shrink}});
    // Outside 0..1 the blend would run past both ratios instead of lying between them.
    if (fields.Get("matchWidthOrHeight", m_match)) m_match = math::Clamp01(m_match);
}

void CanvasScaler::Handle(Vec2 screenSize) {
    if (m_mode == ScaleMode::ScaleWithScreenSize) {
        HandleScaleWithScreenSize(screenSize);
    } else {
        HandleConstantPixelSize();
    }
}

float CanvasScaler::ScreenSizeFactor(Vec2 screenSize) const {
    // A zero-sized screen (a minimised window) would give log(0); keep the layout as it is.
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
    // Pixels per reference unit on each axis. A 1600 x 900 screen over 800 x 600 gives w = 2 and h
    // = 1.5: Expand returns 1.5, Shrink 2, and a match of 0.5 about 1.73.
    const float w = screenSize.x / m_referenceResolution.x;
    const float h = screenSize.y / m_referenceResolution.y;
    switch (m_matchMode) {
        case ScreenMatchMode::Expand:
            return std::min(w, h);
        case ScreenMatchMode::Shrink:
            return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending in log space keeps the result symmetric: a screen twice as wide and half as high
    // as the reference gives 1 at match 0.5, where a linear blend would give 1.25.
    return std::exp2(math::Lerp(std::log2(w), std::log2(h), m_match));
}

void CanvasScaler::HandleConstantPixelSize() {
    SetCanvasScaleFactor(m_scaleFactor);
}

void CanvasScaler::HandleScaleWithScreenSize(Vec2 screenSize) {
    SetCanvasScaleFactor(ScreenSizeFactor(screenSize));
}

void CanvasScaler::SetCanvasScaleFactor(float factor) {
    // Looked up on each call, so a canvas added after the scaler is still found.
    if (auto* canvas = GetGameObject().GetComponent<Canvas>()) canvas->SetScaleFactor(factor);
}

}  // namespace engine
