/*
 * Turns raw key and pointer events into state that game code polls. The setters compare each event
 * with the held state and, on a change, update it and raise a flag for that edge. Those flags, the
 * scroll sum and the axis reset last until EndFrame clears them, while held keys and buttons carry
 * over. Axes are not stored: GetAxis works them out from the held keys at each call.
 */
#include "engine/core/Input.h"

#include <cctype>
#include <string>

namespace engine {

namespace {

// Indexed by the value of Key, so the order must follow the enum. The assert below catches a
// missing name but not two swapped ones.
constexpr std::string_view kNames[] = {"Unknown",   "A",         "B",          "C",           "D",
                                       "E",         "F",         "G",          "H",           "I",
                                       "J",         "K",         "L",          "M",           "N",
                                       "O",         "P",         "Q",          "R",           "S",
                                       "T",         "U",         "V",          "W",           "X",
                                       "Y",         "Z",         "0",          "1",           "2",
                                       "3",         "4",         "5",          "6",           "7",
                                       "8",         "9",         "Space",      "Enter",       "Escape",
                                       "Tab",       "Backspace", "Left",       "Right",       "Up",
                                       "Down",      "LeftShift", "RightShift", "LeftControl", "RightControl",
                                       "Backquote", "F1",        "F2",         "F3",          "F4",
                                       "F5",        "F6",        "F7",         "F8",          "F9",
                                       "F10",       "F11",       "F12"};
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Starts at 1 because slot 0 is the fallback anyway; "f12" matches "F12" at index 62.
Key KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (EqualNoCase(kNames[i], name)) return static_cast<Key>(i);
    return Key::Unknown;
}

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < std::size(kNames) ? kNames[i] : kNames[0];
}

// Opposite directions cancel to 0, and holding both keys of one direction still gives 1, not 2.
float Input::KeyAxis(Key negativeA, Key negativeB, Key positiveA, Key positiveB) const {
    float v = 0.0f;
    if (GetKey(positiveA) || GetKey(positiveB)) v += 1.0f;
    if (GetKey(negativeA) || GetKey(negativeB)) v -= 1.0f;
    return v;
}

float Input::GetAxis(std::string_view name) const {
    if (m_axesReset) return 0.0f;
    if (name == "Horizontal") return KeyAxis(Key::A, Key::Left, Key::D, Key::Right);
    if (name == "Vertical") return KeyAxis(Key::S, Key::Down, Key::W, Key::Up);
    return 0.0f;
}

// Held keys stay down, so an axis answers again after EndFrame if its key is still held.
void Input::ResetInputAxes() {
    m_axesReset = true;
}

void Input::SetKey(Key key, bool down) {
    const size_t i = Index(key);
    // A repeated "down" for a held key stops here, so it raises no second press.
    if (key == Key::Unknown || i >= kKeys || m_down[i] == down) return;
    m_down[i] = down;
    (down ? m_pressed : m_released)[i] = true;
}

void Input::SetPointerButton(PointerButton b, bool down) {
    const size_t i = Button(b);
    if (m_buttonDown[i] == down) return;
    m_buttonDown[i] = down;
    (down ? m_buttonPressed : m_buttonReleased)[i] = true;
}

// Must run after the frame's readers and before the next frame's events are fed, or presses are
// lost.
void Input::EndFrame() {
    m_pressed.fill(false);
    m_released.fill(false);
    m_buttonPressed.fill(false);
    m_buttonReleased.fill(false);
    m_scroll = 0.0f;
    m_axesReset = false;
}

}  // namespace engine
