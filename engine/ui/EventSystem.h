#pragma once

#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Pointer events of the current Context. Each pointer (the mouse, or one finger) is raycast against the graphics of
// the root canvases: higher sorting order first, then later in the hierarchy (later siblings on top); inactive
// objects, disabled graphics, graphics with raycastTarget off and anything under a CanvasGroup that does not block
// raycasts are passed through.
//
// Press: pointer down to the nearest down handler (that object, or else the nearest click handler, becomes the
// pressed object); the nearest drag handler becomes the drag target and gets initialize-potential-drag. Move: enter
// and exit along the hierarchy; past the drag threshold, begin drag, then a drag per move; the pressed object, when
// it is not the drag target, gets its pointer up when the drag begins. Release: pointer up to the pressed object;
// click only when released over the pressed object's click handler and no drag began; drop to the nearest drop
// handler under the pointer; end drag. A finger leaves (exit) when it lifts; the mouse stays.
//
// The frame feeds the Context's mouse and touches in the input phase; tests may also inject presses, moves and
// releases, which are handled inside the call.
class EventSystem {
 public:
  static constexpr int kMousePointerId = -1;

  EventSystem() = default;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem& current();

  // In pixels; a press turns into a drag once the pointer is this far from where it went down.
  int pixelDragThreshold = 10;
  // When off, the frame feeds no device input (injection still works).
  bool readDeviceInput = true;

  // Every hit under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
  // Whether the pointer is over a UI graphic; the mouse by default.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
  // Null when the pointer is unknown (never seen, or a finger that has lifted).
  const PointerEventData* GetPointer(int pointerId) const;

  Ref<GameObject> currentSelectedGameObject() const { return selected_; }
  // Deselects the old object and selects the new one (their select handlers); nothing when unchanged.
  void SetSelectedGameObject(const Ref<GameObject>& go);

  void InjectPointerDown(Vector2 position, int pointerId = 0, PointerButton button = PointerButton::Left);
  void InjectPointerMove(Vector2 position, int pointerId = 0);
  void InjectPointerUp(Vector2 position, int pointerId = 0);
  void InjectScroll(Vector2 position, Vector2 scrollDelta, int pointerId = kMousePointerId);

  // The frame's step: the Context's touches, then the mouse when one is present.
  void ProcessDeviceInput();

 private:
  PointerEventData& Pointer(int pointerId, Vector2 position);
  void Raycast(PointerEventData& p);
  void HandleEnterExit(PointerEventData& p, const Ref<GameObject>& newEnter);
  void ProcessDrag(PointerEventData& p);
  void SelectForPress(const Ref<GameObject>& hit);

  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
};

}  // namespace engine
