// Pointer events of the canvas UI and the interfaces that components implement to receive them.
// The event system finds a receiver on the object under the pointer or, failing that, on the
// nearest parent that implements the interface, and calls every enabled component of that object
// that does. See EventSystem.h for when each event is sent.
#pragma once

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Pointer id of the mouse; touches use their own ids (0 and up).
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    Vec2 position{0.0f};       // framebuffer pixels, origin at the bottom left
    Vec2 delta{0.0f};          // movement since the previous event of this pointer
    Vec2 pressPosition{0.0f};  // where the current (or last) press began
    PointerButton button = PointerButton::Primary;
    int pointerId = kMousePointerId;
    // The object that took the press (its down handler, else its click handler); null when the
    // press hit nothing that handles it. Valid only during the call.
    GameObject* pressed = nullptr;
    // The object under the pointer when the event was sent (the raycast hit); may be null.
    GameObject* hovered = nullptr;
    bool dragging = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

// The drag method is OnPointerDrag (not OnDrag) so a component can offer a notification of its
// own named OnDrag, as the joystick does.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnPointerDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace engine
