// A pressable control: tints its target graphic while pressed and calls its click listeners.
// A click comes on the release of a press that began on the button, wherever the pointer is
// released (see EventSystem.h), and only while the button is interactable.
//
// File fields: "interactable" (true), "normalColour" (white), "pressedColour" (#C8C8C8)
// ("normalColor"/"pressedColor" also read), "target" (path of the child whose graphic is
// tinted; default: the graphic on the button's own object).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

#include <string>

namespace engine {

class Graphic;

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    Button() { SetTickMask(kTickNone); }
    void Read(const Fields& fields) override;
    void OnDisable() override;

    UIEvent<> OnClick;

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    bool IsPressed() const { return m_pressed; }
    Vec4 NormalColour() const { return m_normalColour; }
    Vec4 PressedColour() const { return m_pressedColour; }
    void SetColours(Vec4 normal, Vec4 pressed);
    Graphic* TargetGraphic();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

private:
    void ApplyTint();

    bool m_interactable = true;
    bool m_pressed = false;
    Vec4 m_normalColour{1.0f};
    Vec4 m_pressedColour{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    std::string m_targetPath;
    Handle<Graphic> m_target;
    bool m_targetResolved = false;
};

}  // namespace engine
