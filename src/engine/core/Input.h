// Keyboard, axes and pointer state of the current frame. The window feeds it on desktop; a
// script feeds it in headless runs and tests. Game code only reads it.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

enum class Key : uint8_t {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Backquote,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// "N", "n", "Space", "F12", "Left", "1" -> Key; Unknown when the name means nothing.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class PointerButton : uint8_t { Primary = 0, Secondary = 1, Middle = 2 };

class Input {
public:
    static constexpr int kButtons = 3;

    // Reading -----------------------------------------------------------------------------------
    bool GetKey(Key key) const { return m_down[Index(key)]; }
    bool GetKeyDown(Key key) const { return m_pressed[Index(key)]; }
    bool GetKeyUp(Key key) const { return m_released[Index(key)]; }
    // "Horizontal" (A/D, Left/Right) and "Vertical" (S/W, Down/Up), each in [-1, 1]; 0 for
    // any other name and for the rest of the frame after ResetInputAxes.
    float GetAxis(std::string_view name) const;
    void ResetInputAxes();

    Vec2 PointerPosition() const { return m_pointer; }  // pixels, origin at the bottom left
    bool GetPointer(PointerButton b) const { return m_buttonDown[Button(b)]; }
    bool GetPointerDown(PointerButton b) const { return m_buttonPressed[Button(b)]; }
    bool GetPointerUp(PointerButton b) const { return m_buttonReleased[Button(b)]; }
    float ScrollDelta() const { return m_scroll; }

    // Feeding -----------------------------------------------------------------------------------
    void SetKey(Key key, bool down);
    void SetPointerPosition(Vec2 position) { m_pointer = position; }
    void SetPointerButton(PointerButton b, bool down);
    void AddScroll(float delta) { m_scroll += delta; }
    // Clears what happened "this frame"; the engine calls it after every frame.
    void EndFrame();

private:
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    static size_t Button(PointerButton b) { return static_cast<size_t>(b); }
    float KeyAxis(Key negativeA, Key negativeB, Key positiveA, Key positiveB) const;

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> m_down{};
    std::array<bool, kKeys> m_pressed{};
    std::array<bool, kKeys> m_released{};
    std::array<bool, kButtons> m_buttonDown{};
    std::array<bool, kButtons> m_buttonPressed{};
    std::array<bool, kButtons> m_buttonReleased{};
    Vec2 m_pointer{0.0f};
    float m_scroll = 0.0f;
    bool m_axesReset = false;
};

}  // namespace engine
