#pragma once

#include <vector>

#include "engine/input/Key.h"
#include "engine/input/Touchscreen.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class InputAxis {
  // A/D, the arrows and the gamepad's left stick: -1..1, no smoothing.
  Horizontal,
  // W/S, the arrows and the gamepad's left stick: -1..1, no smoothing.
  Vertical,
  // The wheel's movement this frame.
  ScrollWheel,
};

// Polled input of the current Context, for code that reads devices each frame rather than through actions.
class Input {
 public:
  static int touchCount();
  // Throws std::out_of_range outside 0..touchCount()-1.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // Screen pixels, z 0.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  // Buttons 0 (left), 1 (right), 2 (middle); others throw std::invalid_argument.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);

  static float GetAxis(InputAxis axis);
};

}  // namespace engine
