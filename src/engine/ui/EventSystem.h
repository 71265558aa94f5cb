// Turns pointer input into pointer events on UI objects.
//
// Input: every frame the UI system feeds it the mouse from engine::Input (pointer id
// kMousePointerId); touch back ends and tests call PointerDown/PointerMove/PointerUp directly.
// Only the primary button counts: presses and releases of any other button are ignored.
//
// Rules:
//   - The pointer hits the top-most raycastable graphic under it (UILayout's order: higher
//     canvas sorting order first, then later in the hierarchy first). A hit under a
//     non-interactable canvas group stops the pointer but delivers nothing.
//   - Each event goes to the first object, from the hit object up through its parents, that has
//     an enabled component implementing the event's interface, and to every such component on it.
//   - Enter/exit: the hit object and its parents are "entered"; when the hit changes, the objects
//     left behind get exit (deepest first) and the newly covered ones get enter (deepest first).
//     The mouse keeps hovering after a release; a touch exits everything when it lifts.
//   - Down goes to the receiver found from the hit; that object is the pressed object
//     (PointerEventData::pressed), else the click receiver is.
//   - Up goes to the pressed object wherever the release happens, and click goes to the press's
//     click receiver wherever the release happens: a press dragged off a button and released
//     elsewhere still clicks it. (The game's buttons count their clicks this way.)
//   - Drag: the press's drag receiver gets begin-drag once the pointer has moved the drag
//     threshold (0 pixels by default: any movement) from the press, then a drag on every movement
//     while held, and end-drag on release (after up and click).
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

namespace engine {

class Component;
class GameObject;
class UILayout;
class UISystem;

class EventSystem {
public:
    // Room for this many pointers at once without reallocating (a handler may feed another
    // pointer while one is being processed).
    static constexpr size_t kPointerCapacity = 16;

    explicit EventSystem(UISystem& ui) : m_ui(ui) { m_pointers.reserve(kPointerCapacity); }

    // Direct feeding (touch, tests). Each lays the UI out afresh before hit testing.
    void PointerDown(Vec2 position, int pointerId = kMousePointerId,
                     PointerButton button = PointerButton::Primary);
    void PointerMove(Vec2 position, int pointerId = kMousePointerId);
    void PointerUp(Vec2 position, int pointerId = kMousePointerId,
                   PointerButton button = PointerButton::Primary);

    // The frame's mouse input: its changes since the last frame (a still mouse costs nothing).
    void ProcessInput(const Input& input);

    // The object that would receive the pointer at this point (null when none or blocked).
    GameObject* Raycast(Vec2 position);
    // Whether the pointer is over a raycastable UI graphic (so world input can ignore it).
    bool IsPointerOverUI(int pointerId = kMousePointerId) const;
    GameObject* Hovered(int pointerId = kMousePointerId) const;
    GameObject* Pressed(int pointerId = kMousePointerId) const;

    float DragThreshold() const { return m_dragThreshold; }
    void SetDragThreshold(float pixels) { m_dragThreshold = pixels; }

private:
    struct Pointer {
        int id = kMousePointerId;
        bool inUse = false;
        bool held = false;
        bool overUI = false;
        PointerEventData data;
        Handle<GameObject> pressTarget;
        Handle<GameObject> clickTarget;
        Handle<GameObject> dragTarget;
        std::vector<Handle<GameObject>> hoverChain;  // hit first, then its parents
    };

    Pointer& Get(int pointerId);
    const Pointer* Find(int pointerId) const;
    void Down(Pointer& p, Vec2 position, const UILayout& layout);
    void Move(Pointer& p, Vec2 position, const UILayout& layout);
    void Up(Pointer& p, Vec2 position, const UILayout& layout);
    // Hit object (null when nothing or not interactable) and whether any UI is under the point.
    GameObject* Hit(const UILayout& layout, Vec2 position, bool& overUI) const;
    void UpdateHover(Pointer& p, GameObject* hit);
    void ExitAll(Pointer& p);

    std::vector<Pointer> m_pointers;
    std::vector<Handle<GameObject>> m_newChain;  // scratch
    std::vector<Handle<Component>> m_receivers;  // scratch
    UISystem& m_ui;
    float m_dragThreshold = 0.0f;
    Vec2 m_lastMouse{0.0f};
    bool m_mouseSeen = false;

    template <typename I>
    friend struct Dispatch;
};

}  // namespace engine
