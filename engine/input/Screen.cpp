/*
 * Reads and stores the screen size in the current Context's InputSystem, so each Context has its
 * own.
 */
#include "engine/input/Screen.h"

#include <algorithm>

#include "engine/input/InputSystem.h"

namespace engine {

int Screen::width() { return InputSystem::Current().screenWidth; }
int Screen::height() { return InputSystem::Current().screenHeight; }

void Screen::SetResolution(int width, int height) {
  InputSystem& input = InputSystem::Current();
  // A width of 0 is stored as 1.
  input.screenWidth = std::max(1, width);
  input.screenHeight = std::max(1, height);
}

}  // namespace engine
