// GLFW key and mouse-button codes to the engine's Input names.
#pragma once

#include "engine/core/Input.h"

namespace engine {

// Key::Unknown for keys the game has no name for.
Key KeyFromGlfw(int glfwKey);
// False for buttons beyond primary, secondary and middle.
bool ButtonFromGlfw(int glfwButton, PointerButton& out);

}  // namespace engine
