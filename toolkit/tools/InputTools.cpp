/*
 * Gives one answer per question whichever device is in use: each call asks whether the platform is
 * mobile and then reads either touches or the mouse. The pointer and button methods look at the
 * first touch, while zooming needs a second one. World and screen conversions both go through
 * GetCamera, whose cached reference is the one piece of state kept here.
 */
#include "toolkit/tools/InputTools.h"

#include "engine/core/Application.h"
#include "engine/core/PerContext.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"

namespace HalvernTools {

namespace {

engine::PerContext<engine::Ref<engine::Camera>> camera;

float WheelZoom() { return -engine::Input::GetAxis(engine::InputAxis::ScrollWheel); }

// Dividing by the screen width makes the result independent of resolution. On a 1000 pixel wide
// screen, fingers going from 200 to 300 pixels apart give (200 - 300) / 1000 = -0.1.
float TouchZoom() {
  if (engine::Input::touchCount() < 2) return 0.0f;
  const engine::Touch a = engine::Input::GetTouch(0);
  const engine::Touch b = engine::Input::GetTouch(1);
  // Taking each delta off its position recovers the previous position, so nothing has to be stored
  // between calls.
  const float before = engine::Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
  const float now = engine::Vector2::Distance(a.position, b.position);
  return (before - now) / static_cast<float>(engine::Screen::width());
}

// The count is tested first, so touch 0 is requested only when it exists. The test is a plain
// function pointer, so lambdas passed here must not capture.
bool FirstTouchIs(bool (*test)(engine::TouchPhase)) {
  return engine::Input::touchCount() > 0 && test(engine::Input::GetTouch(0).phase);
}

}  // namespace

engine::Ref<engine::Camera> InputTools::GetCamera() {
  engine::Ref<engine::Camera>& cached = *camera;
  // A camera destroyed with its scene must not stay cached for ever.
  if (!cached) cached = engine::Camera::main();
  return cached;
}

// Call only while a main camera exists, because the reference is dereferenced directly.
engine::Vector3 InputTools::GetWorldPosition(const engine::Vector3& screenPosition) {
  return GetCamera()->ScreenToWorldPoint(screenPosition);
}

engine::Vector3 InputTools::GetScreenPosition(const engine::Vector3& worldPosition) {
  return GetCamera()->WorldToScreenPoint(worldPosition);
}

engine::Vector3 InputTools::axisInput() {
  return {engine::Input::GetAxis(engine::InputAxis::Horizontal), engine::Input::GetAxis(engine::InputAxis::Vertical),
          0.0f};
}

engine::Vector3 InputTools::mousePosition() {
  if (!engine::Application::isMobilePlatform()) return engine::Input::mousePosition();
  if (engine::Input::touchCount() == 0) return engine::Vector3::zero();
  const engine::Vector2 p = engine::Input::GetTouch(0).position;
  return {p.x, p.y, 0.0f};
}

float InputTools::GetZoom() { return engine::Application::isMobilePlatform() ? TouchZoom() : WheelZoom(); }

// On mobile, two resting fingers already count as zooming, even while GetZoom gives 0.
bool InputTools::IsZooming() {
  return engine::Application::isMobilePlatform() ? engine::Input::touchCount() == 2 : WheelZoom() != 0.0f;
}

bool InputTools::GetMouseDown() {
  if (!engine::Application::isMobilePlatform()) return engine::Input::GetMouseButtonDown(0);
  return FirstTouchIs([](engine::TouchPhase p) { return p == engine::TouchPhase::Began; });
}

bool InputTools::GetMouseUp() {
  if (!engine::Application::isMobilePlatform()) return engine::Input::GetMouseButtonUp(0);
  return FirstTouchIs([](engine::TouchPhase p) { return p == engine::TouchPhase::Ended; });
}

bool InputTools::GetMouseHolding() {
  if (!engine::Application::isMobilePlatform()) return engine::Input::GetMouseButton(0);
  // Began is included so that holding is true from the first frame of a touch.
  return FirstTouchIs([](engine::TouchPhase p) {
    return p == engine::TouchPhase::Stationary || p == engine::TouchPhase::Began || p == engine::TouchPhase::Moved;
  });
}

}  // namespace HalvernTools
