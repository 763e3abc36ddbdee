/*
 * Checks that one set of pointer, axis and zoom queries gives matching answers from a mouse and
 * keyboard or from touches, depending on the platform of the current context. Each test opens its
 * own context, queues device events and steps a frame, after which the queries reflect them. The
 * last test covers the cached main camera and the conversions between world and screen that use
 * it.
 */
#include "toolkit/tools/InputTools.h"

#include <gtest/gtest.h>

#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/CurrentContext.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using HalvernTools::InputTools;

// The platform has to be set in the options before the context is built from them; the rest stays
// as the quiet test setup.
engine::ContextOptions On(const char* platform) {
  engine::ContextOptions o = test_support::Quiet();
  o.platform = engine::PlatformFlags::FromName(platform);
  return o;
}

TEST(InputToolsTest, DesktopReadsTheMouseWheelAndAxes) {
  test_support::CurrentContext run(On("linux"));
  engine::InputSystem& input = engine::InputSystem::Current();
  input.mouse().MoveTo(Vector2(120, 80));
  input.mouse().Press(engine::MouseButton::Left);
  input.keyboard().Press(engine::Key::D);
  // Events take effect with the step. Press and hold are both true in the frame the button goes
  // down.
  run.Step();
  EXPECT_EQ(InputTools::mousePosition(), Vector3(120, 80, 0));
  EXPECT_TRUE(InputTools::GetMouseDown());
  EXPECT_TRUE(InputTools::GetMouseHolding());
  EXPECT_FALSE(InputTools::GetMouseUp());
  // The D key alone gives full deflection along +x.
  EXPECT_EQ(InputTools::axisInput(), Vector3(1, 0, 0));
  EXPECT_FALSE(InputTools::IsZooming());

  input.mouse().Release(engine::MouseButton::Left);
  input.mouse().Scroll(Vector2(0, 2));
  run.Step();
  // The release is reported in the frame it happens, and holding has already ended by then.
  EXPECT_TRUE(InputTools::GetMouseUp());
  EXPECT_FALSE(InputTools::GetMouseHolding());
  EXPECT_EQ(InputTools::GetZoom(), -2.0f) << "wheel up zooms negative";
  EXPECT_TRUE(InputTools::IsZooming());
}

TEST(InputToolsTest, PhoneReadsTheFirstTouchAndThePinch) {
  test_support::CurrentContext run(On("android"));
  engine::Screen::SetResolution(1000, 500);
  auto& touches = engine::InputSystem::Current().touchscreen();
  // With no finger down the queries must fall back to zero and false and not read a first touch
  // that does not exist.
  EXPECT_EQ(InputTools::mousePosition(), Vector3::zero());
  EXPECT_FALSE(InputTools::GetMouseDown());
  EXPECT_EQ(InputTools::GetZoom(), 0.0f);

  touches.Begin(1, Vector2(400, 250));
  touches.Begin(2, Vector2(600, 250));
  // Two fingers are down now: the first one stands in for the mouse, and the pair counts as
  // zooming even before it moves.
  run.Step();
  EXPECT_EQ(InputTools::mousePosition(), Vector3(400, 250, 0));
  EXPECT_TRUE(InputTools::GetMouseDown());
  EXPECT_TRUE(InputTools::GetMouseHolding());
  EXPECT_TRUE(InputTools::IsZooming());

  // Apart by 10 pixels in all on a 1000-pixel screen.
  touches.Move(1, Vector2(395, 250));
  touches.Move(2, Vector2(605, 250));
  run.Step();
  // The fingers go from 200 to 210 pixels apart. The change is divided by the screen width, 10 /
  // 1000 = 0.01, and spreading is negative, like wheel up.
  EXPECT_NEAR(InputTools::GetZoom(), -0.01f, 1e-6f);
  EXPECT_FALSE(InputTools::GetMouseDown());
  EXPECT_TRUE(InputTools::GetMouseHolding());

  touches.End(1);
  run.Step();
  EXPECT_TRUE(InputTools::GetMouseUp());
  // Touch 2 is still down, but holding follows the first touch, which has just ended.
  EXPECT_FALSE(InputTools::GetMouseHolding());
}

TEST(InputToolsTest, CameraIsCachedAndLookedUpAgainOnceDestroyed) {
  test_support::CurrentContext run(On("linux"));
  // The miss must not stick: the camera made further down has to be found by the same call.
  EXPECT_FALSE(InputTools::GetCamera());

  auto make = [] {
    auto go = engine::GameObject::Create("Main Camera");
    // The tag is set before the camera component is added, so the object is already marked as the
    // main camera when the lookup runs.
    go->SetTag("MainCamera");
    return go->AddComponent<engine::Camera>();
  };
  engine::Ref<engine::Camera> first = make();
  EXPECT_EQ(InputTools::GetCamera(), first);
  const Vector3 world(1, 2, 10);
  const Vector3 screen = InputTools::GetScreenPosition(world);
  EXPECT_EQ(screen, first->WorldToScreenPoint(world));
  // The screen point carries depth in z, without which the way back could not recover the 10.
  const Vector3 back = InputTools::GetWorldPosition(screen);
  EXPECT_NEAR((back - world).magnitude(), 0.0f, 1e-3f);

  // Destroyed immediately, so the cached reference is already dead when the next lookup runs and a
  // stale camera would be noticed.
  engine::DestroyImmediate(&first->gameObject());
  engine::Ref<engine::Camera> second = make();
  EXPECT_EQ(InputTools::GetCamera(), second);
}

}  // namespace
