/*
 * Translates GLFW key and mouse-button codes into the engine's own enums through two stateless
 * functions. An unmatched key comes back as Key::Unknown, while an unmatched button is reported by
 * the return value, so callers check the result before passing it on to Input.
 */
#include "engine/platform/GlfwKeys.h"

#include <GLFW/glfw3.h>

namespace engine {

Key KeyFromGlfw(int k) {
    // Consecutive GLFW codes are mapped by their offset: GLFW_KEY_C is GLFW_KEY_A + 2 and becomes
    // Key::A + 2. Key must therefore keep A to Z, Num0 to Num9 and F1 to F12 contiguous and in
    // that order.
    if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - GLFW_KEY_A));
    if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - GLFW_KEY_0));
    // Keypad digits give the same names as the top row, so the game cannot tell the two apart.
    if (k >= GLFW_KEY_KP_0 && k <= GLFW_KEY_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - GLFW_KEY_KP_0));
    if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - GLFW_KEY_F1));
    switch (k) {
        case GLFW_KEY_SPACE:
            return Key::Space;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            return Key::Enter;
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_TAB:
            return Key::Tab;
        case GLFW_KEY_BACKSPACE:
            return Key::Backspace;
        case GLFW_KEY_LEFT:
            return Key::Left;
        case GLFW_KEY_RIGHT:
            return Key::Right;
        case GLFW_KEY_UP:
            return Key::Up;
        case GLFW_KEY_DOWN:
            return Key::Down;
        case GLFW_KEY_LEFT_SHIFT:
            return Key::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT:
            return Key::RightShift;
        case GLFW_KEY_LEFT_CONTROL:
            return Key::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL:
            return Key::RightControl;
        case GLFW_KEY_GRAVE_ACCENT:
            return Key::Backquote;
        default:
            return Key::Unknown;
    }
}

bool ButtonFromGlfw(int b, PointerButton& out) {
    switch (b) {
        case GLFW_MOUSE_BUTTON_LEFT:
            out = PointerButton::Primary;
            return true;
        case GLFW_MOUSE_BUTTON_RIGHT:
            out = PointerButton::Secondary;
            return true;
        case GLFW_MOUSE_BUTTON_MIDDLE:
            out = PointerButton::Middle;
            return true;
        // `out` is left unwritten here, so a caller may read it only after true.
        default:
            return false;
    }
}

}  // namespace engine
