#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace HalvernTools {

// Pointer, touch and axis input read the same way on phones (the first touch) and desktops (the mouse), and screen
// and world positions through the main camera.
class InputTools {
 public:
  // The cached main camera, looked up again when the cache is empty or its camera has been destroyed.
  static engine::Ref<engine::Camera> GetCamera();
  // Screen pixels with z the distance in front of the camera.
  static engine::Vector3 GetWorldPosition(const engine::Vector3& screenPosition);
  static engine::Vector3 GetScreenPosition(const engine::Vector3& worldPosition);

  // (horizontal axis, vertical axis, 0).
  static engine::Vector3 axisInput();
  // Phone: the first touch (zero without touches); desktop: the mouse.
  static engine::Vector3 mousePosition();
  // Phone: the pinch (the fingers' distance a frame ago less now, over the screen width); desktop: minus the wheel.
  // Fingers moving apart and the wheel scrolled up both give a negative value.
  static float GetZoom();
  static bool IsZooming();
  static bool GetMouseDown();
  static bool GetMouseUp();
  static bool GetMouseHolding();
};

}  // namespace HalvernTools
