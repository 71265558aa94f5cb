/*
 * Turns pointer presses, moves and releases into enter, exit, down, up, click and drag calls on
 * components of the hit object or its parents. Direct feeding and ProcessInput both rebuild the
 * layout, fetch the pointer's record and hand it to Down, Move or Up. Down chooses the press,
 * click and drag receivers and stores them as handles, which Move and Up use instead of searching
 * again. Hover is tracked apart from that, as the chain of objects from the hit one up to its
 * root.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

namespace {

// Receivers are chosen at the press but used later, so by then they may have been destroyed or
// deactivated.
bool Usable(const GameObject* o) {
    return o && o->IsAlive() && o->ActiveInHierarchy();
}

// A disabled component does not count, so FindReceiver passes over its object and goes on to the
// parents.
template <typename I>
bool Handles(const GameObject& o) {
    for (const auto& c : o.Components())
        if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// The hit object or the nearest parent that handles I.
template <typename I>
GameObject* FindReceiver(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->Parent())
        if (Handles<I>(*o)) return o;
    return nullptr;
}

}  // namespace

// Calls every enabled component of `target` implementing I. Receivers are gathered first, as
// handles, so a handler that destroys or disables its neighbours (a click that closes a form)
// cannot leave the walk on a dead component.
template <typename I>
struct Dispatch {
    template <typename Call>
    static bool To(EventSystem& events, GameObject* target, Call call) {
        if (!Usable(target)) return false;
        auto& receivers = events.m_receivers;
        const size_t first = receivers.size();  // nested dispatches share the scratch list
        for (const auto& c : target->Components())
            if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) receivers.emplace_back(c.get());
        bool any = false;
        // Walked by index because a nested dispatch inside the call may grow and reallocate the
        // list. That dispatch trims its own entries before it returns, so the size read here again
        // covers just this call's receivers.
        for (size_t i = first; i < receivers.size(); ++i) {
            Component* c = receivers[i].Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            call(*dynamic_cast<I*>(c));
            any = true;
        }
        receivers.resize(first);
        return any;
    }
};

// Feeding ------------------------------------------------------------------------------------------

void EventSystem::PointerDown(Vec2 position, int pointerId, PointerButton button) {
    if (button != PointerButton::Primary) return;
    Pointer& p = Get(pointerId);
    if (p.held) return;  // a second press without a release: the first one still holds
    Down(p, position, m_ui.RebuildLayout());
}

void EventSystem::PointerMove(Vec2 position, int pointerId) {
    Pointer& p = Get(pointerId);
    // A touch only exists while it is down; a stray move of a lifted finger means nothing.
    if (pointerId != kMousePointerId && !p.held) return;
    Move(p, position, m_ui.RebuildLayout());
}

void EventSystem::PointerUp(Vec2 position, int pointerId, PointerButton button) {
    if (button != PointerButton::Primary) return;
    Pointer& p = Get(pointerId);
    if (!p.held) return;
    Up(p, position, m_ui.RebuildLayout());
}

void EventSystem::ProcessInput(const Input& input) {
    // Only changes of the mouse are fed, so direct feeding (tests, touch) of the mouse pointer is
    // not undone by a mouse that merely sits still.
    const Vec2 position = input.PointerPosition();
    // The first call counts as a move, which sets the hover for a mouse that has not moved yet.
    const bool moved = !m_mouseSeen || position != m_lastMouse;
    m_mouseSeen = true;
    m_lastMouse = position;
    const bool down = input.GetPointerDown(PointerButton::Primary);
    const bool up = input.GetPointerUp(PointerButton::Primary);
    if (!moved && !down && !up) return;
    const UILayout& layout = m_ui.RebuildLayout();
    Pointer& p = Get(kMousePointerId);
    // In this order a press and release within one frame still make a whole click, at the new
    // position.
    if (moved) Move(p, position, layout);
    if (down && !p.held) Down(p, position, layout);
    if (up && p.held) Up(p, position, layout);
}

// Queries --------------------------------------------------------------------------------------------

GameObject* EventSystem::Raycast(Vec2 position) {
    // Hit needs somewhere to write the flag; a query leaves every pointer's own flag alone.
    bool overUI = false;
    return Hit(m_ui.RebuildLayout(), position, overUI);
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p && p->overUI;
}

GameObject* EventSystem::Hovered(int pointerId) const {
    const Pointer* p = Find(pointerId);
    // The chain starts at the innermost object, so its front is the one that was hit.
    return p && !p->hoverChain.empty() ? p->hoverChain.front().Get() : nullptr;
}

GameObject* EventSystem::Pressed(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p && p->held ? p->pressTarget.Get() : nullptr;
}

// Pointers -------------------------------------------------------------------------------------------

EventSystem::Pointer& EventSystem::Get(int pointerId) {
    // Returns the record in use for this id, else the first free one, else a new one. A lifted
    // touch frees its record, so a later finger with another id may get it; the resets below keep
    // the old hover and press data from carrying over.
    Pointer* free = nullptr;
    for (Pointer& p : m_pointers) {
        if (p.inUse && p.id == pointerId) return p;
        if (!p.inUse && !free) free = &p;
    }
    if (!free) free = &m_pointers.emplace_back();
    free->inUse = true;
    free->id = pointerId;
    free->held = false;
    free->overUI = false;
    free->data = PointerEventData{};
    free->data.pointerId = pointerId;
    free->hoverChain.clear();
    return *free;
}

const EventSystem::Pointer* EventSystem::Find(int pointerId) const {
    for (const Pointer& p : m_pointers)
        if (p.inUse && p.id == pointerId) return &p;
    return nullptr;
}

GameObject* EventSystem::Hit(const UILayout& layout, Vec2 position, bool& overUI) const {
    const UIElement* e = layout.HitTest(position);
    overUI = e != nullptr;
    // An element that is not interactable gives no object but still sets overUI, so the pointer
    // counts as over the UI while nothing receives its events.
    return e && e->interactable ? e->object : nullptr;
}

// Sends exits and enters only for the difference between the old and new chains. Moving from one
// button to another in the same panel exits the first and enters the second, while the panel,
// being in both chains, hears nothing.
void EventSystem::UpdateHover(Pointer& p, GameObject* hit) {
    if (!p.hoverChain.empty() && p.hoverChain.front().Is(hit)) return;
    m_newChain.clear();
    for (GameObject* o = hit; o; o = o->Parent())
        m_newChain.emplace_back(o);
    auto contains = [](const std::vector<Handle<GameObject>>& chain, const GameObject* o) {
        return std::any_of(chain.begin(), chain.end(),
                           [o](const Handle<GameObject>& h) { return h.Raw() == o; });
    };
    PointerEventData& data = p.data;
    // Set before the exits go out, so an exit handler can already see where the pointer went.
    data.hovered = hit;
    for (const Handle<GameObject>& old : p.hoverChain) {
        GameObject* o = old.Get();
        if (!o || contains(m_newChain, o)) continue;
        Dispatch<IPointerExitHandler>::To(*this, o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    // The old chain is kept aside for the enter test, then the new one takes its place.
    std::swap(p.hoverChain, m_newChain);
    for (const Handle<GameObject>& now : p.hoverChain) {
        GameObject* o = now.Get();
        if (!o || contains(m_newChain, o)) continue;
        Dispatch<IPointerEnterHandler>::To(*this, o,
                                           [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::ExitAll(Pointer& p) {
    // With no hit the new chain is empty, so no object counts as still hovered and no enter is
    // sent.
    UpdateHover(p, nullptr);
}

void EventSystem::Down(Pointer& p, Vec2 position, const UILayout& layout) {
    PointerEventData& data = p.data;
    data.delta = Vec2(0.0f);
    data.position = position;
    data.pressPosition = position;
    data.button = PointerButton::Primary;
    data.dragging = false;
    GameObject* hit = Hit(layout, position, p.overUI);
    UpdateHover(p, hit);

    // Each search climbs from the hit object on its own, so the receivers may differ: a press on a
    // button inside a draggable list can press the button and drag the list.
    GameObject* down = FindReceiver<IPointerDownHandler>(hit);
    GameObject* click = FindReceiver<IPointerClickHandler>(hit);
    // The state is complete before the down handlers run, so Pressed already answers correctly
    // inside them. Without a down handler the click receiver counts as the pressed object.
    p.held = true;
    p.pressTarget = down ? down : click;
    p.clickTarget = click;
    p.dragTarget = FindReceiver<IDragHandler>(hit);
    data.pressed = p.pressTarget.Get();
    if (down)
        Dispatch<IPointerDownHandler>::To(*this, down,
                                          [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(Pointer& p, Vec2 position, const UILayout& layout) {
    PointerEventData& data = p.data;
    // Must be taken before the stored position is overwritten.
    data.delta = position - data.position;
    data.position = position;
    GameObject* hit = Hit(layout, position, p.overUI);
    UpdateHover(p, hit);
    // Hover follows the pointer even while it is held; drags also need a hold and real movement.
    if (!p.held || data.delta == Vec2(0.0f)) return;

    GameObject* drag = p.dragTarget.Get();
    if (!Usable(drag)) return;
    data.pressed = p.pressTarget.Get();
    // Measured from the press point, not from the last move, so slow movement adds up. With a
    // threshold of 10, steps of 4 in one direction start the drag on the third, at 12, and that
    // same move sends both the begin and the first drag.
    if (!data.dragging && glm::length(position - data.pressPosition) >= m_dragThreshold) {
        data.dragging = true;
        Dispatch<IBeginDragHandler>::To(*this, drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    if (data.dragging)
        Dispatch<IDragHandler>::To(*this, drag, [&](IDragHandler& h) { h.OnPointerDrag(data); });
}

void EventSystem::Up(Pointer& p, Vec2 position, const UILayout& layout) {
    PointerEventData& data = p.data;
    // A release at a new place is played as a move first, while the pointer is still held, so
    // hover and drag reach the release point before the up call.
    if (position != data.position) Move(p, position, layout);
    data.delta = Vec2(0.0f);
    data.button = PointerButton::Primary;
    p.held = false;
    GameObject* pressed = p.pressTarget.Get();
    data.pressed = pressed;
    Dispatch<IPointerUpHandler>::To(*this, pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The handle is read after the up handlers have run, so a click target they destroyed gets no
    // click.
    Dispatch<IPointerClickHandler>::To(*this, p.clickTarget.Get(),
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    // The dragging flag stays set through the up, click and end-drag calls, so their handlers can
    // tell a drag from a plain press.
    if (data.dragging) {
        Dispatch<IEndDragHandler>::To(*this, p.dragTarget.Get(),
                                      [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        data.dragging = false;
    }
    data.pressed = nullptr;
    p.pressTarget.Reset();
    p.clickTarget.Reset();
    p.dragTarget.Reset();
    // A lifted finger hovers over nothing, so it leaves its chain and gives up its record; the
    // mouse keeps both. The record is freed last, so Get cannot hand it to another pointer while
    // exit handlers are running.
    if (p.id != kMousePointerId) {
        ExitAll(p);
        p.overUI = false;
        p.inUse = false;
    }
}

}  // namespace engine
