#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class PointerButton { Left, Right, Middle };

// One hit of a UI raycast.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Vector2 screenPosition;
  Vector3 worldPosition;
  int sortingOrder = 0;
  // Draw order within the canvas: higher is drawn later, on top.
  int depth = 0;

  bool isValid() const { return static_cast<bool>(gameObject); }
};

// The state of one pointer (a touch or the mouse), handed to every pointer handler. There is no camera: the overlay
// canvas maps screen pixels to world units one to one.
class PointerEventData {
 public:
  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  // Movement of the last step.
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;

  // The deepest object under the pointer that the enter and exit events went to.
  Ref<GameObject> pointerEnter;
  // The object that took the press (its down handler, or its click handler when nothing handles the press).
  Ref<GameObject> pointerPress;
  // The object hit at the press, handler or not.
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> lastPress;
  // The object that takes the drag events of this press.
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // Every object the pointer is inside, from the deepest outwards.
  std::vector<Ref<GameObject>> hovered;

  bool eligibleForClick = false;
  bool dragging = false;
  // A handler may clear it in its initialize-potential-drag call to start the drag at the first move.
  bool useDragThreshold = true;
  bool pressed = false;
  int clickCount = 0;
  float clickTime = 0.0f;

  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

}  // namespace engine
