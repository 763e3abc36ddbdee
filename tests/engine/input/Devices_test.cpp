/*
 * Feeds simulated touches, mouse and keyboard changes into the current input system and checks
 * what the static Input queries report after each Step. Device calls made between two steps are
 * gathered into one frame, so a test first queues changes, then steps, then reads. The last test
 * covers the screen size, which is read without a step.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "tests/support/ContextFixture.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

class DevicesTest : public test_support::ContextFixture {
 protected:
  engine::InputSystem& input = engine::InputSystem::Current();
};

TEST_F(DevicesTest, TouchPhasesCountAndDelta) {
  auto& ts = input.touchscreen();
  ts.Begin(7, {100, 100});
  ts.Begin(8, {500, 500});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  // Two moves in one frame add up: the delta runs from the last frame's (100,100) to (120,90),
  // which is (20,-10).
  ts.Move(7, {110, 95});
  ts.Move(7, {120, 90});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, -10));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  ts.End(7);
  Step();
  ASSERT_EQ(Input::touchCount(), 2) << "an ended touch is listed for the frame it ended in";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  // GetTouch takes a position in the list, not a finger id. Once finger 7 is gone, finger 8 slides
  // down to index 0 and index 1 is out of range.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());
  EXPECT_THROW(Input::GetTouch(1), std::out_of_range);

  // A tap inside one frame is still seen as began, then as ended.
  ts.Begin(9, {1, 1});
  ts.End(9);
  Step();
  EXPECT_EQ(ts.FindTouch(9)->phase, TouchPhase::Began);
  Step();
  EXPECT_EQ(ts.FindTouch(9)->phase, TouchPhase::Ended);
}

TEST_F(DevicesTest, MouseButtonsScrollAndAxes) {
  auto& mouse = input.mouse();
  mouse.MoveTo({40, 30});
  mouse.Press(engine::MouseButton::Left);
  mouse.Press(engine::MouseButton::Right);
  mouse.Scroll({0, 2});
  input.keyboard().Press(engine::Key::A);
  Step();
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(40, 30, 0));
  EXPECT_TRUE(Input::GetMouseButton(0) && Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // Scroll is an amount per frame, so it falls back to 0 after the next step, unlike held buttons
  // and keys, which last until released.
  EXPECT_EQ(Input::GetAxis(engine::InputAxis::ScrollWheel), 2.0f);
  EXPECT_EQ(Input::GetAxis(engine::InputAxis::Horizontal), -1.0f);
  EXPECT_THROW(Input::GetMouseButton(3), std::invalid_argument);

  mouse.Release(engine::MouseButton::Left);
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::GetAxis(engine::InputAxis::ScrollWheel), 0.0f);
}

TEST_F(DevicesTest, ScreenSizeIsSettableAndNeverBelowOne) {
  EXPECT_EQ(engine::Screen::width(), 1920);
  EXPECT_EQ(engine::Screen::height(), 1080);
  // A height of 0 is raised to 1, so code that divides by the screen height never meets a zero.
  engine::Screen::SetResolution(1080, 0);
  EXPECT_EQ(engine::Screen::width(), 1080);
  EXPECT_EQ(engine::Screen::height(), 1);
}

}  // namespace
